#pragma once

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/common/result.hpp"

#include "host/bridge_commands.hpp"
#include "host/host_events.hpp"

namespace tavrin {
class Engine;
}

namespace tavrin::host::gtk {

class PendingReply;

// The GTK side of the bridge: runs the page's commands against the window and
// delivers host events to the page. It holds the page's event subscriptions
// and the paths the save dialog granted.
class Bridge {
 public:
  struct Hooks {
    // Raised by confirm_exit once EXIT_READY is set; the application's exit
    // path then lets the request through.
    std::function<void()> requestApplicationExit;
    // Raised when the page's web process has ended and the page is about to
    // be loaded afresh: whatever that page held is free again.
    std::function<void()> pageGone = [] {};
    // The engine, and a way to run work on it off the main loop in order
    // with the page's engine calls (the worker that serves /api/). A bundle's
    // export needs both; without them export_bundle is refused.
    Engine* engine = nullptr;
    std::function<void(std::function<void()> job)> runOnEngine = nullptr;
    // Restores a backup into the engine's folder and reopens its stores (the
    // dispatcher's restore, which stops every other call meanwhile); runs on
    // the engine's worker and answers the folder that keeps the replaced data.
    std::function<Result<std::string>(const std::string& file)> restoreBackup = nullptr;
  };

  explicit Bridge(Hooks hooks) : hooks_(std::move(hooks)) {}

  Bridge(const Bridge&) = delete;
  Bridge& operator=(const Bridge&) = delete;

  void attach(GtkWindow* window, WebKitWebView* view) {
    window_ = window;
    view_ = view;
  }

  // Handles one message of the page; the reply is always answered, at once
  // or when a dialog closes.
  void receive(JSCValue* message, WebKitScriptMessageReply* reply);

  // Delivers the event if the current page listens for it; otherwise the
  // event is dropped and nothing else happens.
  void emit(std::string_view event);

  // A new document has asked for nothing yet.
  void documentChanged() { subscriptions_.clear(); }
  // The page's process ended without unloading it.
  void pageGone() { hooks_.pageGone(); }

 private:
  void run(BridgeCommand command, JSCValue* message, PendingReply reply);
  // Asks for a path to save to, suggesting `defaultPath`'s name (and its
  // folder when it is absolute); `chosen` gets the path, or nothing when the
  // user cancels.
  void chooseSavePath(const std::string& defaultPath, std::function<void(std::optional<std::string>)> chosen);
  // Asks for an existing file to open.
  void chooseOpenPath(std::function<void(std::optional<std::string>)> chosen);
  // The one dialog behind both: `name` is offered (saving only), `folder` opened first.
  void choosePath(GtkFileChooserAction action, const char* title, const std::string& name, const std::string& folder,
                  std::function<void(std::optional<std::string>)> chosen);
  void openSaveDialog(const std::string& defaultPath, PendingReply reply);
  void exportBundle(const std::string& id, PendingReply reply);
  void backUpData(PendingReply reply);
  void restoreBackup(PendingReply reply);
  // The web view's own chooser picks files only, never a folder: the
  // importer's "Choose folder" asks the host, which opens the platform's
  // folder chooser and hands the engine the folder's files itself.
  void addSourceFolder(PendingReply reply);
  // Shows the chooser; `chosen` gets the chosen path, or nothing when the
  // user cancels.
  void showChooser(GtkFileChooserNative* chooser, std::function<void(std::optional<std::string>)> chosen);
  // Runs `work` with the engine on its worker, then `done` with the outcome
  // on the main loop, where everything of GTK and WebKit belongs.
  // Answers a dialog's outcome: null when it was cancelled, else what `work`
  // gives for the chosen path on the engine's worker (the path written, the
  // folder kept) or its failure.
  void answerWithEngineWork(const std::optional<std::string>& path, PendingReply* waiting,
                            std::function<Result<std::string>(Engine&, const std::string&)> work);
  template <typename T>
  void afterEngineWork(std::function<Result<T>(Engine&)> work, std::function<void(Result<T>)> done);
  void writeFile(const std::string& path, const std::optional<std::string>& base64, PendingReply reply);
  void showMessage(const std::string& text, PendingReply reply);

  Hooks hooks_;
  GtkWindow* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  EventSubscriptions subscriptions_;
  GrantedPaths granted_;
};

}  // namespace tavrin::host::gtk
