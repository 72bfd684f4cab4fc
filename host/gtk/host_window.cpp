/*
 * Builds the window around the web view and turns window signals into bridge events for the page.
 * The constructor hands the bridge to the view, attaches window and view to the bridge, connects
 * the signals and loads the page last. The static callbacks get this object as raw user data, so
 * the destructor removes the queued notice and the handlers before it takes the window down.
 */
#include "host/gtk/host_window.hpp"

#include "host/exit_flag.hpp"
#include "host/gtk/interface_view.hpp"
#include "host/host_events.hpp"
#include "host/host_log.hpp"

namespace tavrin::host::gtk {

namespace {

constexpr int kStartWidth = 1360;
constexpr int kStartHeight = 900;
constexpr int kMinimumWidth = 760;
constexpr int kMinimumHeight = 600;

}  // namespace

HostWindow::HostWindow(GtkApplication* application, Bridge::Hooks hooks) : bridge_(std::move(hooks)) {
  window_ = GTK_WINDOW(gtk_application_window_new(application));
  gtk_window_set_title(window_, "Tavrin");
  gtk_widget_set_name(GTK_WIDGET(window_), "main");
  gtk_window_set_default_size(window_, kStartWidth, kStartHeight);
  // GTK has no minimum for a window as such; the content's size request is it.
  view_ = createInterfaceView(bridge_);
  gtk_widget_set_size_request(GTK_WIDGET(view_), kMinimumWidth, kMinimumHeight);
  gtk_window_set_child(window_, GTK_WIDGET(view_));
  bridge_.attach(window_, view_);

  g_object_ref(window_);  // the window outlives any destroy until this object goes
  g_signal_connect(window_, "close-request", G_CALLBACK(&HostWindow::onCloseRequest), this);
  for (const char* property : {"notify::default-width", "notify::default-height", "notify::fullscreened", "notify::maximized"}) {
    g_signal_connect(window_, property, G_CALLBACK(&HostWindow::onGeometryChanged), this);
  }
  loadStartPage(view_);
}

HostWindow::~HostWindow() {
  if (resizeNotice_ != 0) g_source_remove(resizeNotice_);
  g_signal_handlers_disconnect_by_data(window_, this);
  destroy();
  g_object_unref(window_);
}

void HostWindow::destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  // Destroying the window can free its child view, so the bridge gives up that pointer first.
  bridge_.attach(window_, nullptr);
  gtk_window_destroy(window_);
}

gboolean HostWindow::onCloseRequest(GtkWindow*, gpointer self) {
  if (decideWindowClose() == ExitDecision::Refuse) {
    hostLog("close-request refused");
    static_cast<HostWindow*>(self)->bridge_.emit(kAppExitRequested);
    // TRUE stops GTK's default handling, which would destroy the window; FALSE lets it go ahead.
    return TRUE;
  }
  return FALSE;
}

// A drag resizes in many steps; the page hears once per burst.
void HostWindow::onGeometryChanged(GObject*, GParamSpec*, gpointer self) {
  auto* host = static_cast<HostWindow*>(self);
  // A nonzero id means a notice is already queued: maximizing may change width, height and state,
  // three signals for one event.
  if (host->resizeNotice_ != 0) return;
  host->resizeNotice_ = g_idle_add(
      [](gpointer data) -> gboolean {
        auto* window = static_cast<HostWindow*>(data);
        // Cleared before emitting, so a later change can queue a new notice and the destructor
        // never removes a finished source.
        window->resizeNotice_ = 0;
        window->bridge_.emit(kWindowResized);
        return G_SOURCE_REMOVE;
      },
      host);
}

}  // namespace tavrin::host::gtk
