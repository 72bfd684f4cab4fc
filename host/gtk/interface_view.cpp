/*
 * Builds the web view for the interface and answers its WebKit signals. createInterfaceView
 * prepares the content manager first, then makes the view around it and connects the callbacks;
 * page messages, new documents and a dead web process go on to the bridge, while permissions and
 * navigation are decided here. The bridge travels as a raw pointer in the signal data, so it must
 * outlive the view and its content manager. The decide-policy callbacks judge a request by its
 * kind and its address.
 */
#include "host/gtk/interface_view.hpp"

#include <string>

#include "host/app_requests.hpp"
#include "host/bridge_commands.hpp"
#include "host/host_log.hpp"

namespace tavrin::host::gtk {

namespace {

gboolean onBridgeMessage(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                         gpointer bridge) {
  // The answer may come after this returns: TRUE tells WebKit that the message is taken, and the
  // reply is then owed through `reply`.
  static_cast<Bridge*>(bridge)->receive(message, reply);
  return TRUE;
}

void onLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer bridge) {
  // Committed is the moment the new document replaces the old one, so the bridge hears of it well
  // before the load finishes. A reload passes through here too.
  if (event == WEBKIT_LOAD_COMMITTED) static_cast<Bridge*>(bridge)->documentChanged();
  if (event == WEBKIT_LOAD_FINISHED) {
    const char* uri = webkit_web_view_get_uri(view);
    hostLog(std::string("page-loaded ") + (uri != nullptr ? uri : ""));
  }
}

void onTitleChanged(WebKitWebView* view, GParamSpec*, gpointer) {
  const char* title = webkit_web_view_get_title(view);
  hostLog(std::string("title \"") + (title != nullptr ? title : "") + "\"");
}

// Speaking needs the microphone; nothing else (camera, screen, location,
// notifications, storage prompts) is ever granted.
gboolean onPermissionRequest(WebKitWebView*, WebKitPermissionRequest* request, gpointer) {
  if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
    auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
    // All three tests must hold. A single request for microphone and camera together is denied
    // whole, not granted in part.
    if (webkit_user_media_permission_is_for_audio_device(media) &&
        !webkit_user_media_permission_is_for_video_device(media) &&
        !webkit_user_media_permission_is_for_display_device(media)) {
      hostLog("permission microphone granted");
      webkit_permission_request_allow(request);
      return TRUE;
    }
  }
  hostLog(std::string("permission ") + G_OBJECT_TYPE_NAME(request) + " denied");
  webkit_permission_request_deny(request);
  return TRUE;
}

// Everything the engine acknowledged is safe in the engine; the page only
// needs to come back.
void onWebProcessTerminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer bridge) {
  hostLog("web-process-terminated reason=" + std::to_string(static_cast<int>(reason)) + " reloading");
  // The bridge hears of the loss before the reload begins. When the reloaded document commits,
  // onLoadChanged calls documentChanged again, so that call has to bear repeating.
  static_cast<Bridge*>(bridge)->documentChanged();
  static_cast<Bridge*>(bridge)->pageGone();
  webkit_web_view_reload(view);
}

// A null address counts as outside. Once "blob:" is cut off, the origin behind it must pass the
// same prefix test, so a blob made by another site is refused; "about:blank" must match exactly.
bool isInsideApp(const char* uri) {
  if (uri == nullptr) return false;
  std::string_view text(uri);
  // Blob URLs made by the page itself carry its origin: "blob:app://tavrin/<id>".
  if (text.starts_with("blob:")) text.remove_prefix(5);
  return text.starts_with(kStartPageUri) || text == "about:blank";
}

// The shipped reference pages (the sample files, the file-format guide):
// plain documents without scripts, which a page offers to open beside it.
bool isReferencePage(const char* uri) {
  return uri != nullptr && std::string_view(uri).starts_with(std::string(kStartPageUri) + "samples/");
}

// The cast holds for navigation and new-window decisions only, which is why both callers return on
// a response decision first. The string belongs to the request, so it must not be kept beyond the
// decision.
const char* requestedUri(WebKitPolicyDecision* decision) {
  auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
  return webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
}

// A reference window moves among the application's own pages and opens nothing.
gboolean onReferencePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  // FALSE leaves the decision to WebKit's default handling, which lets the load go on.
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  const char* uri = requestedUri(decision);
  // The type is tested as well as the address: a link that wants a new window is refused here even
  // when it points to an application page.
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && isInsideApp(uri)) return FALSE;
  hostLog(std::string("reference navigation refused ") + (uri != nullptr ? uri : ""));
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

// A window of its own with a view that has no bridge: the page in it can
// read, not reach the engine's commands. It closes with the main window.
void openReferenceWindow(WebKitWebView* parent, const char* uri) {
  GtkWidget* window = gtk_window_new();
  gtk_window_set_title(GTK_WINDOW(window), "Tavrin");
  gtk_window_set_default_size(GTK_WINDOW(window), 900, 720);
  if (auto* root = GTK_WINDOW(gtk_widget_get_root(GTK_WIDGET(parent)))) {
    gtk_window_set_transient_for(GTK_WINDOW(window), root);
    gtk_window_set_destroy_with_parent(GTK_WINDOW(window), TRUE);
  }
  auto* view =
      WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", webkit_web_context_get_default(), nullptr));
  g_signal_connect(view, "decide-policy", G_CALLBACK(onReferencePolicy), nullptr);
  g_signal_connect(view, "notify::title", G_CALLBACK(+[](WebKitWebView* v, GParamSpec*, gpointer w) {
                     const char* title = webkit_web_view_get_title(v);
                     // A page without a title leaves the name set above in place.
                     if (title != nullptr && *title != '\0') gtk_window_set_title(GTK_WINDOW(w), title);
                   }),
                   window);
  // The window takes over the view's floating reference, so the view needs no unref here.
  gtk_window_set_child(GTK_WINDOW(window), GTK_WIDGET(view));
  webkit_web_view_load_uri(view, uri);
  gtk_window_present(GTK_WINDOW(window));
  hostLog(std::string("reference window ") + uri);
}

// The window shows the interface and nothing else: no other site, and no
// second window but a reference page's.
gboolean onDecidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  const char* uri = requestedUri(decision);
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && isInsideApp(uri)) return FALSE;
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION && isReferencePage(uri)) {
    openReferenceWindow(view, uri);
    // The window just opened has met the request, so WebKit is told to drop it and make none of
    // its own.
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  hostLog(std::string("navigation refused ") + (uri != nullptr ? uri : ""));
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

}  // namespace

WebKitWebView* createInterfaceView(Bridge& bridge) {
  std::string handlerName(kBridgeHandlerName);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  // The null world name means the default script world, the one the page's own scripts run in, so
  // they can post to this handler.
  webkit_user_content_manager_register_script_message_handler_with_reply(content, handlerName.c_str(), nullptr);
  // The detail after "::" limits the signal to messages for this handler name.
  std::string signal = "script-message-with-reply-received::" + handlerName;
  g_signal_connect(content, signal.c_str(), G_CALLBACK(onBridgeMessage), &bridge);
  std::string script(startScript());
  // Injection at document start puts the script ahead of the page's own scripts. Frames inside the
  // page do not get it, and the two null lists leave it unrestricted by address.
  WebKitUserScript* start = webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, start);
  webkit_user_script_unref(start);

  WebKitSettings* settings = webkit_settings_new();
  // Without media streams the page could not ask for the microphone, and onPermissionRequest would
  // have nothing to grant.
  webkit_settings_set_enable_media_stream(settings, TRUE);
  webkit_settings_set_enable_webaudio(settings, TRUE);
  // Scripts cannot open windows unprompted; a user's click on a reference link still reaches
  // onDecidePolicy.
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);

  // The content manager can only be set while the view is constructed, so it has to be passed
  // here. The view holds its own references to it and to the settings, hence the two unrefs below.
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", content, "settings", settings,
                                            "web-context", webkit_web_context_get_default(), nullptr));
  g_object_unref(content);
  g_object_unref(settings);

  g_signal_connect(view, "load-changed", G_CALLBACK(onLoadChanged), &bridge);
  g_signal_connect(view, "notify::title", G_CALLBACK(onTitleChanged), nullptr);
  g_signal_connect(view, "permission-request", G_CALLBACK(onPermissionRequest), nullptr);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(onWebProcessTerminated), &bridge);
  g_signal_connect(view, "decide-policy", G_CALLBACK(onDecidePolicy), nullptr);
  return view;
}

// The string copy supplies the terminating null that a string_view does not promise, and it lives
// until the call returns.
void loadStartPage(WebKitWebView* view) { webkit_web_view_load_uri(view, std::string(kStartPageUri).c_str()); }

}  // namespace tavrin::host::gtk
