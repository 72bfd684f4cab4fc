#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <string>

#include "api/dispatcher.hpp"
#include "core/common/result.hpp"
#include "core/engine.hpp"
#include "host/gtk/app_scheme.hpp"
#include "host/gtk/host_window.hpp"

namespace tavrin::host::gtk {

// The GTK application "com.orlenvo.tavrin": one window, a second launch brings
// it forward, and every way of ending the application (Quit, <Control>q,
// SIGTERM, SIGINT, confirm_exit's own request) goes through the exit guard.
class Application {
 public:
  // The engine on `dataFolder` is made when this instance turns out to be the
  // primary one; a second launch only brings the running window forward.
  // `settings` are the engine's test settings; the application passes none.
  explicit Application(std::string dataFolder, EngineSettings settings = {});
  ~Application();

  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Registers the instance and runs until the granted exit; returns the
  // process status, or the failure that kept the application from starting.
  Result<int> run(int argc, char** argv);

  // For tests that drive the running application: null until started.
  Engine* engine() { return engine_.get(); }
  // Made at start-up, before the window: a test adds its own operations then.
  api::Dispatcher* dispatcher() { return dispatcher_.get(); }
  HostWindow* window() { return window_.get(); }

 private:
  static void onStartup(GApplication* application, gpointer self);
  static void onActivate(GApplication* application, gpointer self);
  void requestExit(const char* reason);

  GtkApplication* application_;
  std::string dataFolder_;
  EngineSettings settings_;
  // Declared in the order they are made; they go in reverse.
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<api::Dispatcher> dispatcher_;
  std::unique_ptr<AppScheme> scheme_;
  std::unique_ptr<HostWindow> window_;
};

}  // namespace tavrin::host::gtk
