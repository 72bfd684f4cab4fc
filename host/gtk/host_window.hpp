#pragma once

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include "host/gtk/bridge.hpp"

namespace tavrin::host::gtk {

// The application's one window: title "Tavrin", 1360 x 900 at start, never
// smaller than 760 x 600, named "main". Its close button never closes it; it
// asks the interface to finish with "app-exit-requested".
class HostWindow {
 public:
  HostWindow(GtkApplication* application, Bridge::Hooks hooks);
  ~HostWindow();

  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;

  GtkWindow* window() const { return window_; }
  WebKitWebView* view() const { return view_; }
  Bridge& bridge() { return bridge_; }

  void present() { gtk_window_present(window_); }
  // Takes the window down for good; only the granted exit does this.
  void destroy();

 private:
  static gboolean onCloseRequest(GtkWindow* window, gpointer self);
  static void onGeometryChanged(GObject* window, GParamSpec* property, gpointer self);

  Bridge bridge_;
  GtkWindow* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  guint resizeNotice_ = 0;
  bool destroyed_ = false;
};

}  // namespace tavrin::host::gtk
