// The real application, driven from inside its own process, to show that the
// window's close waits for the queued writes before it ends the process.
//
//   exit_guard_probe lands  a write is held in the queue when the window is
//                           closed; the process may end only after it landed,
//                           and a stream the page holds open is hung up then
//   exit_guard_probe fails  the last write fails: the close leaves the window
//                           open; once a later write succeeds, a second close ends it
//   exit_guard_probe read KEY   prints the record under KEY, as a restart finds it
//
// The data folder comes from XDG_DATA_HOME, as for the application. The
// storage faults and the held write are this program's own: the application
// has no such switches.
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "api/dispatcher.hpp"
#include "core/common/json.hpp"
#include "core/engine.hpp"
#include "host/data_folder.hpp"
#include "host/exit_flag.hpp"
#include "host/gtk/application.hpp"
#include "tests/host/test_stream.hpp"

namespace {

using namespace tavrin;

// Progress lines go to the same stream as the host's log, so the script can
// check their order against the host's own lines.
void note(const std::string& line) {
  std::fprintf(stderr, "probe: %s\n", line.c_str());
  std::fflush(stderr);
}

[[noreturn]] void fail(const std::string& why) {
  std::fprintf(stderr, "exit_guard_probe: FAIL: %s\n", why.c_str());
  std::fflush(stderr);
  std::_Exit(3);
}

void iterateUntil(const std::function<bool()>& done) {
  while (!done()) g_main_context_iteration(nullptr, TRUE);
}

// Lets the main loop run for a while; nothing is measured, it only gives a
// page that would wrongly confirm the exit the chance to do so.
void runFor(std::chrono::milliseconds span) {
  bool over = false;
  g_timeout_add(
      static_cast<guint>(span.count()),
      [](gpointer flag) -> gboolean {
        *static_cast<bool*>(flag) = true;
        return G_SOURCE_REMOVE;
      },
      &over);
  iterateUntil([&] { return over; });
}

// Runs `body` as an async function in the page and gives its result as JSON.
Json evaluate(WebKitWebView* view, const std::string& body) {
  struct Outcome {
    bool done = false;
    std::string json;
    std::string error;
  } outcome;
  webkit_web_view_call_async_javascript_function(
      view, body.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto* out = static_cast<Outcome*>(data);
        GError* error = nullptr;
        JSCValue* value =
            webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
        if (value == nullptr) {
          out->error = error->message;
          g_error_free(error);
        } else {
          char* json = jsc_value_is_undefined(value) ? g_strdup("null") : jsc_value_to_json(value, 0);
          out->json = json;
          g_free(json);
          g_object_unref(value);
        }
        out->done = true;
      },
      &outcome);
  iterateUntil([&] { return outcome.done; });
  if (!outcome.error.empty()) fail("the page failed: " + outcome.error);
  return Json::parse(outcome.json);
}

// Waits until the session guard shows its screen and the library has
// loaded; the exit guard was installed before it started, and one bridge
// round trip after that makes sure its exit listener has reached the host.
// The library's reading waits for the write queue like every ordered call,
// so a queue held while it was still on its way would hold back the probe's
// own write behind it, and the close with it.
void waitUntilReady(WebKitWebView* view) {
  for (int attempt = 0; attempt < 600; ++attempt) {
    Json state = evaluate(
        view,
        "if (!location.href.startsWith('app://tavrin/') || document.readyState !== 'complete') return 'loading';"
        "const alert = document.querySelector('[role=alert]');"
        "if (alert) return alert.textContent;"
        "if (document.body.innerText.includes('Loading local library')) return 'loading';"
        "return document.querySelector('nav[aria-label=Screens]') ? 'ready' : 'loading';");
    if (state == "ready") {
      evaluate(view, "return await window.webkit.messageHandlers.tavrin.postMessage({cmd: 'is_fullscreen'});");
      return;
    }
    if (state != "loading") fail("start-up failed: " + state.get<std::string>());
    runFor(std::chrono::milliseconds(100));
  }
  fail("the interface never became ready");
}

// A write of the page's own kind: queued by the engine, not awaited.
void queueWrite(WebKitWebView* view, const std::string& key, const std::string& text) {
  Json answer = evaluate(
      view, "const r = await fetch('/api/putRecordInBackground', {method: 'POST', body: JSON.stringify({key: " +
                Json(key).dump() + ", value: {text: " + Json(text).dump() + "}})}); return r.status;");
  if (answer != 200) fail("the write was not queued: status " + answer.dump());
}

struct Probe {
  std::string mode;
  host::gtk::Application* application = nullptr;
  std::shared_ptr<store::StorageFaults> faults;
  std::promise<void> releaseHeldWrite;
  std::thread releaser;
  std::atomic<bool> exitReadyWhenReleased{false};
  bool stayedOpenAfterFailedWrite = false;

  // The held write stands for a slow disk: it keeps the queue busy until the
  // releaser lets it go, and notes whether the exit had been confirmed by then.
  void holdTheQueue(Engine& engine) {
    auto released = std::make_shared<std::shared_future<void>>(releaseHeldWrite.get_future().share());
    engine.writeQueue().enqueue([this, released]() -> Result<Unit> {
      released->wait();
      exitReadyWhenReleased = host::EXIT_READY.load();
      note("held write released");
      return Unit{};
    });
  }

  // Counted from the close, which the window refuses there and then: the
  // disk stays slow for a while after it, however long the page took to
  // queue its write on a loaded machine, so a page that confirmed the exit
  // without waiting has every chance to show it.
  void releaseTheQueueLater() {
    releaser = std::thread([this] {
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      releaseHeldWrite.set_value();
    });
  }

  // A stream the page reads, as it keeps its live link open: the exit must
  // not wait for it to end by itself.
  void openStream(WebKitWebView* view) {
    evaluate(view,
             "window.__link = {opened: false};"
             "fetch('/api/test.stream', {method: 'POST', body: '{}'}).then(async (response) => {"
             "  window.__link.opened = true;"
             "  const reader = response.body.getReader();"
             "  while (!(await reader.read()).done);"
             "}).catch(() => {});"
             "while (!window.__link.opened) await new Promise((resolve) => setTimeout(resolve, 10));"
             "return null;");
    note("stream open");
  }

  void drive() {
    host::gtk::HostWindow* window = application->window();
    WebKitWebView* view = window->view();
    waitUntilReady(view);
    Engine& engine = *application->engine();
    note("interface ready");
    if (mode == "lands") {
      openStream(view);
      holdTheQueue(engine);
      queueWrite(view, "probe.lands", "written just before the close");
      gtk_window_close(window->window());
      releaseTheQueueLater();
      return;  // the page's confirm_exit ends the run
    }
    faults->failWrites = true;
    queueWrite(view, "probe.failed", "never stored");
    gtk_window_close(window->window());
    // The page's flushWrites fails once the write has failed; a round trip
    // through the same ordered queue comes back after that answer.
    evaluate(view, "await fetch('/api/saveState', {method: 'POST', body: '{}'}); return null;");
    runFor(std::chrono::milliseconds(1000));
    stayedOpenAfterFailedWrite = !host::EXIT_READY.load() && gtk_widget_get_visible(GTK_WIDGET(window->window()));
    if (!stayedOpenAfterFailedWrite) fail("the window closed although the last write failed");
    note("window stayed open after the failed write");
    faults->failWrites = false;
    queueWrite(view, "probe.recovered", "stored after the disk recovered");
    gtk_window_close(window->window());
  }
};

int readRecord(const std::string& key) {
  Result<std::string> folder = host::ensureDataFolder();
  if (!folder.ok()) fail(folder.failure().message);
  Engine engine(folder.value());
  api::Dispatcher dispatcher(engine);
  api::Response response = dispatcher.handle(api::Request{"getRecord", Json{{"key", key}}.dump(), {}});
  std::printf("%s\n", response.body.c_str());
  return response.status == 200 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "read" && argc > 2) return readRecord(argv[2]);
  if (mode != "lands" && mode != "fails") {
    std::fprintf(stderr, "usage: exit_guard_probe lands|fails|read KEY\n");
    return 2;
  }
  Result<std::string> folder = host::ensureDataFolder();
  if (!folder.ok()) fail(folder.failure().message);
  if (!gtk_init_check()) fail("no display");

  Probe probe;
  probe.mode = mode;
  probe.faults = std::make_shared<store::StorageFaults>();
  auto application = std::make_unique<host::gtk::Application>(folder.value(), EngineSettings{nullptr, probe.faults});
  probe.application = application.get();
  // After the application's own start-up, which made the dispatcher, and
  // before any page can call it.
  g_signal_connect(g_application_get_default(), "startup", G_CALLBACK(+[](GApplication*, gpointer data) {
                     host::TestStream::registerOn(*static_cast<host::gtk::Application*>(data)->dispatcher());
                   }),
                   application.get());
  g_timeout_add(
      50,
      [](gpointer data) -> gboolean {
        auto* driving = static_cast<Probe*>(data);
        if (driving->application->window() == nullptr) return G_SOURCE_CONTINUE;
        driving->drive();
        return G_SOURCE_REMOVE;
      },
      &probe);

  char* arguments[] = {argv[0], nullptr};
  Result<int> status = application->run(1, arguments);
  application.reset();
  if (std::shared_ptr<host::TestStream> stream = host::TestStream::opened(0)) {
    if (!stream->hungUp() || !stream->ended()) fail("the page's stream was still running after the exit");
    note("stream hung up at the exit");
  }
  if (probe.releaser.joinable()) probe.releaser.join();
  if (!status.ok()) fail(status.failure().message);
  if (mode == "lands" && probe.exitReadyWhenReleased) fail("the exit was confirmed before the queued write had landed");
  return status.value();
}
