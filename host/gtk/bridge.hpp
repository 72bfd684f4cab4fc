#pragma once

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "host/bridge_commands.hpp"
#include "host/host_events.hpp"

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
  void openSaveDialog(const std::string& defaultPath, PendingReply reply);
  void writeFile(const std::string& path, const std::optional<std::string>& base64, PendingReply reply);
  void showMessage(const std::string& text, PendingReply reply);

  Hooks hooks_;
  GtkWindow* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  EventSubscriptions subscriptions_;
  GrantedPaths granted_;
};

}  // namespace tavrin::host::gtk
