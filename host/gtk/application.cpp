#include "host/gtk/application.hpp"

#include <glib-unix.h>

#include <csignal>

#include "files/shipped_media.hpp"
#include "host/exit_flag.hpp"
#include "host/host_events.hpp"
#include "host/host_log.hpp"

namespace tavrin::host::gtk {

namespace {

constexpr const char* kApplicationId = "com.orlenvo.tavrin";

struct SignalExit {
  Application* application;
  const char* reason;
};

}  // namespace

Application::Application(std::string dataFolder, EngineSettings settings)
    : application_(gtk_application_new(kApplicationId, G_APPLICATION_DEFAULT_FLAGS)),
      dataFolder_(std::move(dataFolder)),
      settings_(std::move(settings)) {
  g_signal_connect(application_, "startup", G_CALLBACK(&Application::onStartup), this);
  g_signal_connect(application_, "activate", G_CALLBACK(&Application::onActivate), this);
}

Application::~Application() {
  // A document being read must not hold the exit up: its reader is killed
  // before the threads that wait on it are joined.
  if (engine_) engine_->stopDocumentReaders();
  if (engine_) engine_->releaseWaiters();
  window_.reset();
  scheme_.reset();
  dispatcher_.reset();
  engine_.reset();
  g_object_unref(application_);
}

Result<int> Application::run(int argc, char** argv) {
  GError* error = nullptr;
  if (!g_application_register(G_APPLICATION(application_), nullptr, &error)) {
    Failure failure = Failure::error(error->message);
    g_error_free(error);
    return failure;
  }
  if (g_application_get_is_remote(G_APPLICATION(application_))) hostLog("already running; activating it");
  int status = g_application_run(G_APPLICATION(application_), argc, argv);
  hostLog("exit " + std::to_string(status));
  return status;
}

// Only the primary instance starts up; a second launch just activates it.
void Application::onStartup(GApplication* application, gpointer self) {
  auto* host = static_cast<Application*>(self);
  // A package may name the application's own files as media (the
  // demonstration's recordings); an export reads them from the file table.
  if (!host->settings_.shippedFiles) host->settings_.shippedFiles = files::shippedMedia();
  host->engine_ = std::make_unique<Engine>(host->dataFolder_, host->settings_);
  // A folder held by another engine (a tavrin-serve on the same data) still
  // opens the window; its page shows the refusal and touches nothing.
  if (!host->engine_->ownsDataFolder()) hostLog("data-folder locked: " + host->engine_->lockRefusal()->message);
  host->dispatcher_ = std::make_unique<api::Dispatcher>(*host->engine_);
  host->scheme_ = std::make_unique<AppScheme>(*host->dispatcher_);
  host->scheme_->registerOn(webkit_web_context_get_default());

  GSimpleAction* quit = g_simple_action_new("quit", nullptr);
  g_signal_connect(quit, "activate", G_CALLBACK(+[](GSimpleAction*, GVariant*, gpointer data) {
                     static_cast<Application*>(data)->requestExit("quit");
                   }),
                   host);
  g_action_map_add_action(G_ACTION_MAP(application), G_ACTION(quit));
  g_object_unref(quit);
  const char* accelerators[] = {"<Control>q", nullptr};
  gtk_application_set_accels_for_action(GTK_APPLICATION(application), "app.quit", accelerators);

  static SignalExit terminate{host, "SIGTERM"};
  static SignalExit interrupt{host, "SIGINT"};
  for (auto [signal, exit] : {std::pair{SIGTERM, &terminate}, std::pair{SIGINT, &interrupt}}) {
    g_unix_signal_add(
        signal,
        [](gpointer data) -> gboolean {
          auto* request = static_cast<SignalExit*>(data);
          request->application->requestExit(request->reason);
          return G_SOURCE_CONTINUE;
        },
        exit);
  }
}

void Application::onActivate(GApplication*, gpointer self) {
  auto* host = static_cast<Application*>(self);
  if (host->window_) {
    hostLog("activate presenting the running window");
    host->window_->present();
    return;
  }
  Bridge::Hooks hooks{[host] { host->requestExit("confirm_exit"); }};
  // The crashed page never released its lock, and the page that replaces it
  // may not know its tab's id: the one window's lock is simply free again.
  hooks.pageGone = [host] { host->engine_->pageLock().releaseAll(); };
  hooks.engine = host->engine_.get();
  hooks.runOnEngine = [host](std::function<void()> job) { host->scheme_->runInOrder(std::move(job)); };
  hooks.restoreBackup = [host](const std::string& file) -> Result<std::string> {
    return TAVRIN_TRY(host->dispatcher_->restoreBackup(file, file)).string();
  };
  host->window_ = std::make_unique<HostWindow>(host->application_, std::move(hooks));
  host->window_->present();
}

void Application::requestExit(const char* reason) {
  if (decideApplicationExit() == ExitDecision::Refuse) {
    hostLog(std::string("exit-request refused (") + reason + ")");
    if (window_) window_->bridge().emit(kAppExitRequested);
    return;
  }
  hostLog(std::string("exit-request granted (") + reason + ")");
  if (engine_) engine_->stopDocumentReaders();
  if (window_) window_->destroy();
  g_application_quit(G_APPLICATION(application_));
}

}  // namespace tavrin::host::gtk
