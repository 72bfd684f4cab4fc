// The window's web view under a real display server: the same scheme handler,
// web view and bridge as the application, driven through page scripts.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "api/dispatcher.hpp"
#include "core/common/json.hpp"
#include "core/engine.hpp"
#include "core/import/bundle_reader.hpp"
#include "core/media/stored_media.hpp"
#include "core/store/backup_format.hpp"
#include "files/file_table.hpp"
#include "files/shipped_media.hpp"
#include "host/gtk/app_scheme.hpp"
#include "host/gtk/host_window.hpp"
#include "tests/host/test_stream.hpp"

namespace tavrin::host::gtk {
namespace {

// The host's diagnostic lines, kept so that a test can count what the host
// did, such as the streams it opened and ended. The process's stderr is
// replaced by a stream that keeps a copy of everything written to it and
// passes it on to the real one, so the run's output stays as it was.
class HostLogCopy {
 public:
  // Before anything logs: the host reads its switch once.
  static void install() {
    ::setenv("TAVRIN_HOST_LOG", "1", 1);
    cookie_io_functions_t io{};
    io.write = &HostLogCopy::write;
    FILE* copy = ::fopencookie(nullptr, "w", io);
    if (copy == nullptr) return;
    std::setvbuf(copy, nullptr, _IOLBF, 0);
    stderr = copy;
  }

  // How many times the host has logged `line` so far.
  static size_t count(std::string_view line) {
    std::string whole = "tavrin-host: " + std::string(line) + "\n";
    Kept& kept = HostLogCopy::kept();
    std::lock_guard lock(kept.mutex);
    size_t found = 0;
    for (size_t at = kept.text.find(whole); at != std::string::npos; at = kept.text.find(whole, at + 1)) {
      if (at == 0 || kept.text[at - 1] == '\n') ++found;
    }
    return found;
  }

 private:
  struct Kept {
    std::mutex mutex;
    std::string text;
  };
  // Never freed: a thread may still write to stderr while the process exits.
  static Kept& kept() {
    static Kept* kept = new Kept;
    return *kept;
  }

  static ssize_t write(void*, const char* data, size_t size) {
    Kept& kept = HostLogCopy::kept();
    std::lock_guard lock(kept.mutex);
    kept.text.append(data, size);
    for (size_t sent = 0; sent < size;) {
      ssize_t written = ::write(STDERR_FILENO, data + sent, size - sent);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) break;
      sent += static_cast<size_t>(written);
    }
    return static_cast<ssize_t>(size);
  }
};

void iterateUntil(const bool& done) {
  while (!done) g_main_context_iteration(nullptr, TRUE);
}

// Runs the main loop until `done`, which another thread makes true, or
// until `limit` has passed; answers whether it came true. The limit only
// ends a wait for something that never happens.
bool iterateUntil(const std::function<bool()>& done, std::chrono::seconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  // Wakes the loop now and then, since the other thread does not.
  guint tick = g_timeout_add(
      10, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
  while (!done() && std::chrono::steady_clock::now() < deadline) g_main_context_iteration(nullptr, TRUE);
  g_source_remove(tick);
  return done();
}

// Waits for the view's next finished load.
void waitForLoad(WebKitWebView* view) {
  bool loaded = false;
  g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer flag) {
                     if (event == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(flag) = true;
                   }),
                   &loaded);
  iterateUntil(loaded);
  g_signal_handlers_disconnect_by_data(view, &loaded);
}

std::shared_ptr<TestStream> openTestStream();

// One application, one scheme and one window for the whole run, as in the
// application itself (a scheme can be registered once per process).
class HostWindowEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    g_set_application_name("Tavrin");
    ASSERT_TRUE(gtk_init_check()) << "no display: run under xvfb-run";
    // The file choosers' recent files live in the user's home, shared by every
    // run on the machine; a test program (no program name, so no command to
    // record) once left an entry there that the next chooser crashed on. The
    // tests neither read nor write them.
    g_object_set(gtk_settings_get_default(), "gtk-recent-files-enabled", FALSE, nullptr);
    application_ = gtk_application_new(nullptr, G_APPLICATION_NON_UNIQUE);
    ASSERT_TRUE(g_application_register(G_APPLICATION(application_), nullptr, nullptr));
    char folder[] = "/tmp/tavrin-webview-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    dataFolder_ = folder;
    EngineSettings settings;
    settings.shippedFiles = files::shippedMedia();  // as the application does
    engine_ = std::make_unique<Engine>(dataFolder_, std::move(settings));
    dispatcher_ = std::make_unique<api::Dispatcher>(*engine_);
    TestStream::registerOn(*dispatcher_);
    scheme_ = std::make_unique<AppScheme>(*dispatcher_);
    scheme_->registerOn(webkit_web_context_get_default());
    Bridge::Hooks hooks{[] { exitRequests++; }};
    hooks.pageGone = [this] { engine_->pageLock().releaseAll(); };  // as the application does
    hooks.engine = engine_.get();
    hooks.runOnEngine = [this](std::function<void()> job) { scheme_->runInOrder(std::move(job)); };
    hooks.restoreBackup = [this](const std::string& file) -> Result<std::string> {
      return TAVRIN_TRY(dispatcher_->restoreBackup(file, file)).string();
    };
    window_ = std::make_unique<HostWindow>(application_, std::move(hooks));
    window_->present();
    waitForLoad(window_->view());
  }

  void TearDown() override {
    // The host ends with a page's stream still open, as the application
    // does with every page's live link: the stream is hung up and its
    // thread joined on the way out.
    std::shared_ptr<TestStream> open = openTestStream();
    EXPECT_NE(open, nullptr);
    engine_->releaseWaiters();
    window_.reset();
    scheme_.reset();
    if (open) {
      EXPECT_TRUE(open->hungUp() && open->ended());
    }
    dispatcher_.reset();
    engine_.reset();
    g_object_unref(application_);
    std::filesystem::remove_all(dataFolder_);
    for (const auto& folder : scratch_) std::filesystem::remove_all(folder);
  }

  // A folder of the run's own for one test's files. It outlives the test: a
  // GTK 4.8 file chooser still watching a folder deleted under it may show a
  // stray "The folder contents could not be displayed" dialog, which a later
  // test would find; the run's folders go once every window has closed.
  static std::filesystem::path scratchFolder(const std::string& name) {
    std::filesystem::path folder = instance->dataFolder_;
    folder += "-" + name;
    std::filesystem::create_directories(folder);
    instance->scratch_.push_back(folder);
    return folder;
  }

  static inline int exitRequests = 0;
  static inline HostWindow* window() { return instance->window_.get(); }
  static inline HostWindowEnvironment* instance = nullptr;

 private:
  GtkApplication* application_ = nullptr;
  std::filesystem::path dataFolder_;
  std::vector<std::filesystem::path> scratch_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<api::Dispatcher> dispatcher_;
  std::unique_ptr<AppScheme> scheme_;
  std::unique_ptr<HostWindow> window_;
};

struct PageOutcome {
  bool done = false;
  std::string json;
  std::string error;
};

// Runs `body` as an async function in the page; the outcome holds its
// result as JSON, or the error the page or the view answered.
PageOutcome evaluateInPage(const std::string& body) {
  PageOutcome outcome;
  webkit_web_view_call_async_javascript_function(
      HostWindowEnvironment::window()->view(), body.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
      [](GObject* view, GAsyncResult* result, gpointer data) {
        auto* out = static_cast<PageOutcome*>(data);
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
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
  iterateUntil(outcome.done);
  return outcome;
}

// Runs `body` as an async function in the page and returns its result as JSON.
Json evaluate(const std::string& body) {
  PageOutcome outcome = evaluateInPage(body);
  EXPECT_EQ(outcome.error, "") << body;
  return outcome.error.empty() ? Json::parse(outcome.json) : Json();
}

// Defines call(operation, args) in a page script: an engine operation
// through the app scheme, answering its value or throwing its error.
const std::string kEngineCall =
    "const call = async (operation, args) => {"
    "  const response = await fetch('/api/' + operation, {method: 'POST',"
    "    headers: {'Content-Type': 'application/json'}, body: JSON.stringify(args)});"
    "  const answer = await response.json();"
    "  if (!response.ok) throw new Error(JSON.stringify(answer.error));"
    "  return answer.value;"
    "};";

// The message of a rejected bridge command, or "resolved: <value>".
std::string bridgeOutcome(const std::string& message) {
  Json outcome =
      evaluate("try { const v = await window.webkit.messageHandlers.tavrin.postMessage(" + message +
               "); return 'resolved: ' + JSON.stringify(v); } catch (e) { return 'rejected: ' + (e && e.message); }");
  return outcome.get<std::string>();
}

std::string tableBytes(const char* path) {
  auto file = files::serve(path);
  return file ? file->bytes : std::string("(missing from the table)");
}

// The first open window of the given kind, other than the host window itself.
GtkWindow* waitForToplevel(bool (*matches)(GtkWindow*)) {
  for (;;) {
    GListModel* toplevels = gtk_window_get_toplevels();
    for (guint i = 0; i < g_list_model_get_n_items(toplevels); ++i) {
      auto* window = GTK_WINDOW(g_list_model_get_item(toplevels, i));
      g_object_unref(window);
      if (gtk_widget_get_visible(GTK_WIDGET(window)) && matches(window)) return window;
    }
    g_main_context_iteration(nullptr, TRUE);
  }
}

TEST(HostWebView, ShowsTheStartPageInTheMainWindow) {
  GtkWindow* window = HostWindowEnvironment::window()->window();
  EXPECT_STREQ(gtk_window_get_title(window), "Tavrin");
  EXPECT_STREQ(gtk_widget_get_name(GTK_WIDGET(window)), "main");
  EXPECT_EQ(evaluate("return document.title;"), "Borvan Simulator");
  EXPECT_EQ(evaluate("return location.href;"), "app://tavrin/");
}

// The page's first heading once it is `heading`, asked every 10 ms; false
// if it is not by `limit`, which only ends a wait for a screen that never
// shows. While the view is between two documents it cannot answer, and is
// asked again.
bool waitForHeading(const std::string& heading, std::chrono::seconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    PageOutcome shown = evaluateInPage("return document.querySelector('h1')?.textContent ?? null;");
    if (shown.error.empty() && Json::parse(shown.json) == heading) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    bool waited = false;
    g_timeout_add(
        10,
        [](gpointer flag) -> gboolean {
          *static_cast<bool*>(flag) = true;
          return G_SOURCE_REMOVE;
        },
        &waited);
    iterateUntil(waited);
  }
}

// Thirty changes of screen in a row through the top bar, as a candidate
// makes them; each is a page load of its own, and each page opens its live
// link. The page that goes lets its link go: links that outlived their
// pages would hold the app scheme's threads and the engine's few links, and
// the changes would soon wait on them. On a fresh data folder, as a first
// start shows it.
TEST(HostWebView, ChangesScreensQuicklyWithOneLiveLinkOpen) {
  struct Screen {
    const char* href;
    const char* heading;
  } screens[] = {
      {"/history", "Exam history"},
      {"/mistakes", "Mistake notebook"},
      {"/", "Borvan Local Test Simulator"},
  };
  ASSERT_TRUE(waitForHeading("Borvan Local Test Simulator", std::chrono::seconds(60))) << "the library never showed";
  const size_t linksBefore = HostLogCopy::count("api link 200");
  auto opened = [&] { return HostLogCopy::count("api link 200") - linksBefore; };
  auto open = [] { return HostLogCopy::count("api link 200") - HostLogCopy::count("api link stream ended"); };
  std::vector<std::chrono::milliseconds> took;
  // The most links open once a screen had shown: the page that went has let
  // its link go by then (the host logs both ends of each stream).
  size_t mostOpen = 0;
  for (int change = 0; change < 30; ++change) {
    const Screen& screen = screens[change % std::size(screens)];
    auto started = std::chrono::steady_clock::now();
    evaluate(std::string("document.querySelector('nav[aria-label=\"Screens\"] a[href=\"") + screen.href +
             "\"]').click();");
    ASSERT_TRUE(waitForHeading(screen.heading, std::chrono::seconds(30)))
        << "change " << change << " to " << screen.href << " never showed \"" << screen.heading << "\"";
    took.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started));
    mostOpen = std::max(mostOpen, open());
  }
  std::sort(took.begin(), took.end());
  std::printf("screen changes in the window: median %lld ms, slowest %lld ms\n",
              static_cast<long long>(took[took.size() / 2].count()), static_cast<long long>(took.back().count()));
  // The browser's changes take about 0.2 s; a second leaves room for a busy machine.
  EXPECT_LT(took.back(), std::chrono::seconds(1));

  // A link that outlived its page (its body still held open) would have
  // been found beside the next page's, up to the engine's bound on links.
  EXPECT_LE(mostOpen, 1u);
  // Each page opened one link, and every link but the last page's ended with its page.
  EXPECT_TRUE(iterateUntil([&] { return opened() == took.size() && open() == 1; }, std::chrono::seconds(30)))
      << "links opened during the changes: " << opened() << ", open now: " << open();
}

TEST(HostWebView, ServesFilesInLookupOrder) {
  struct Case {
    const char* request;
    const char* tablePath;
  } cases[] = {
      {"/history", "/history/index.html"},
      {"/writing", "/writing/index.html"},
      {"/nowhere/at/all", "/index.html"},
      {"app://tavrin", "/index.html"},
  };
  for (const Case& c : cases) {
    Json text = evaluate(std::string("const r = await fetch('") + c.request +
                         "'); return {status: r.status, text: await r.text()};");
    EXPECT_EQ(text["status"], 200) << c.request;
    EXPECT_EQ(text["text"], tableBytes(c.tablePath)) << c.request;
  }
}

TEST(HostWebView, SendsTheSecurityPolicyWithHtmlOnly) {
  Json headers = evaluate(
      "const page = await fetch('/history'); const icon = await fetch('/favicon.ico');"
      "return {page: page.headers.get('content-security-policy'), pageType: page.headers.get('content-type'),"
      "        icon: icon.headers.get('content-security-policy')};");
  EXPECT_EQ(headers["page"], std::string(files::contentSecurityPolicy()));
  EXPECT_EQ(headers["pageType"].get<std::string>().rfind("text/html", 0), 0u) << headers.dump();
  EXPECT_TRUE(headers["icon"].is_null()) << headers.dump();
}

TEST(HostWebView, BlocksAnInlineScriptThePageDidNotShip) {
  Json outcome = evaluate(
      "const blocked = new Promise((resolve) => document.addEventListener('securitypolicyviolation',"
      "    (e) => resolve(e.effectiveDirective), {once: true}));"
      "const script = document.createElement('script');"
      "script.textContent = 'window.__ran = 1;';"
      "document.head.appendChild(script);"
      "const ran = window.__ran === 1;"  // an admitted inline script runs during appendChild
      "return {ran, directive: ran ? null : await blocked};");
  EXPECT_EQ(outcome["ran"], false);
  EXPECT_EQ(outcome["directive"].get<std::string>().rfind("script-src", 0), 0u) << outcome.dump();
}

TEST(HostWebView, AnswersAnUnknownEngineOperationWithAJsonError) {
  Json answer = evaluate(
      "const r = await fetch('/api/unknownOp', {method: 'POST', body: '{}'});"
      "return {status: r.status, type: r.headers.get('content-type'), body: await r.text()};");
  EXPECT_EQ(answer["status"], 404);
  EXPECT_EQ(answer["type"], "application/json");
  EXPECT_EQ(answer["body"], R"({"error":{"kind":"Error","message":"Unknown operation: unknownOp"}})");
}

// A live link runs beside the ordered calls: records written while it is open
// are stored and read back, and the link carries the save state's changes.
// Had it held the ordered calls up, the first write would never have answered.
TEST(HostWebView, RunsStoredDataCallsWhileALinkIsOpen) {
  Json answer = evaluate(R"(
      const call = async (op, args) => {
        const r = await fetch('/api/' + op, {method: 'POST', body: JSON.stringify(args)});
        return (await r.json());
      };
      const stop = new AbortController();
      const response = await fetch('/api/link', {method: 'POST', body: JSON.stringify({owner: 'probe', page: 'probe-page'}),
                                                 signal: stop.signal});
      const reader = response.body.getReader();
      const decoder = new TextDecoder();
      const pieces = [];
      let buffer = '';
      const reading = (async () => {
        for (;;) {
          const {value, done} = await reader.read();
          if (done) return;
          buffer += decoder.decode(value, {stream: true});
          for (let end = buffer.indexOf('\n'); end >= 0; end = buffer.indexOf('\n')) {
            const line = buffer.slice(0, end).trim();
            buffer = buffer.slice(end + 1);
            if (line !== '') pieces.push(JSON.parse(line));
          }
        }
      })().catch(() => {});
      let writes = 0;
      // A write can finish before its pending count is sent; keep writing
      // until the link has carried a change of the save state.
      while (pieces.filter((piece) => 'save' in piece).length < 2 && writes < 500)
        await call('putRecord', {key: 'probe', value: {n: ++writes}});
      const read = (await call('getRecord', {key: 'probe'})).value;
      const saves = pieces.filter((piece) => 'save' in piece).length;
      stop.abort();
      await reading;
      return {read, writes, saves};
  )");
  EXPECT_EQ(answer["read"]["n"], answer["writes"]);
  EXPECT_GE(answer["saves"], 2);
}

// Opens the test's stream from the page without waiting for it: the page
// keeps what it has read so far in window.__link.
const std::string kOpenTestStream =
    "window.__link = {status: null, headers: null, text: '', ended: false, error: null};"
    "fetch('/api/test.stream', {method: 'POST', body: '{}'}).then(async (response) => {"
    "  window.__link.status = response.status;"
    "  window.__link.headers = {type: response.headers.get('content-type'),"
    "    cache: response.headers.get('cache-control'), sniffing: response.headers.get('x-content-type-options')};"
    "  const reader = response.body.getReader();"
    "  const decoder = new TextDecoder();"
    "  for (;;) {"
    "    const {value, done} = await reader.read();"
    "    if (done) break;"
    "    window.__link.text += decoder.decode(value, {stream: true});"
    "  }"
    "  window.__link.ended = true;"
    "}).catch((e) => { window.__link.error = String(e); });";

// What the page has of its stream once `condition` holds, or after the
// page's own limit, so that a stream that never arrives fails with what the
// page had instead of hanging the run.
Json pageLinkWhen(const std::string& condition) {
  return evaluate(
      "const deadline = Date.now() + 30000;"
      "while (!(" +
      condition +
      ") && Date.now() < deadline) await new Promise((resolve) => setTimeout(resolve, 10));"
      "return window.__link;");
}

// The stream the page opened with kOpenTestStream, once the host has it.
std::shared_ptr<TestStream> openTestStream() {
  size_t before = TestStream::openedCount();
  evaluate(kOpenTestStream);
  if (!iterateUntil([&] { return TestStream::openedCount() > before; }, std::chrono::seconds(30))) return nullptr;
  return TestStream::opened(before);
}

// A streamed answer reaches the page piece by piece: the status and headers
// before any piece (with the empty line that carries them, see
// stream_pipe.cpp), then each piece while the stream is still open. When
// the page goes, the host hangs the stream up and its thread ends.
TEST(HostWebView, StreamsAnAnswerPieceByPieceUntilThePageGoes) {
  std::shared_ptr<TestStream> stream = openTestStream();
  ASSERT_NE(stream, nullptr) << "the page's call never reached the stream";
  Json opened = pageLinkWhen("window.__link.status !== null");
  EXPECT_EQ(nlohmann::json::parse(opened.dump()), nlohmann::json::parse(R"({"status": 200, "text": "\n",
      "headers": {"type": "application/x-ndjson", "cache": "no-store", "sniffing": "nosniff"},
      "ended": false, "error": null})"));
  std::string sent = "\n";
  // The last piece is larger than a pipe holds: it goes out in parts as the
  // page reads them.
  for (std::string piece : {std::string(R"({"piece":1})") + "\n", std::string(R"({"piece":2,"text":"second"})") + "\n",
                            R"({"piece":3,"text":")" + std::string(300'000, 'x') + "\"}\n"}) {
    stream->give(piece);
    sent += piece;
    Json seen = pageLinkWhen("window.__link.text === " + Json(sent).dump());
    // Compared whole, reported by length: the last piece is long.
    EXPECT_TRUE(seen["text"] == sent) << "the page has " << seen["text"].get<std::string>().size() << " of "
                                      << sent.size() << " bytes";
    EXPECT_EQ(seen["ended"], false);
  }
  EXPECT_FALSE(stream->hungUp());

  WebKitWebView* view = HostWindowEnvironment::window()->view();
  webkit_web_view_reload(view);
  waitForLoad(view);
  EXPECT_TRUE(iterateUntil([&] { return stream->hungUp() && stream->ended(); }, std::chrono::seconds(30)))
      << "hung up: " << stream->hungUp() << ", ended: " << stream->ended();
}

TEST(HostBridge, RefusesWhatItDoesNotList) {
  struct Case {
    const char* message;
    const char* outcome;
  } cases[] = {
      {"{cmd: 'read_file', path: '/etc/passwd'}", "rejected: Unknown host command: read_file"},
      {"{cmd: 'toString'}", "rejected: Unknown host command: toString"},
      {"'confirm_exit'", "rejected: A host command is an object with a cmd name."},
      {"{cmd: 'listen', event: 'window-closed'}", "rejected: Unknown host event: window-closed"},
      {"{cmd: 'set_fullscreen'}", "rejected: set_fullscreen needs on: true or false."},
  };
  for (const Case& c : cases) EXPECT_EQ(bridgeOutcome(c.message), c.outcome) << c.message;
  EXPECT_EQ(HostWindowEnvironment::exitRequests, 0);
}

// Full screen is granted by the window manager some time after the request;
// every change reaches a listening page as "window-resized". Answers the
// state the bridge reports once it has switched.
Json switchFullscreen(bool on) {
  std::string wanted = on ? "true" : "false";
  // Loops until the window manager has switched; a host that never switches hangs here.
  return evaluate(
      "const bridge = window.webkit.messageHandlers.tavrin;"
      "await bridge.postMessage({cmd: 'listen', event: 'window-resized'});"
      "await bridge.postMessage({cmd: 'set_fullscreen', on: " +
      wanted +
      "});"
      // The state is asked again at each change the window reports, and
      // every tenth of a second besides: a report that came before the
      // listening would otherwise leave the wait without an end. The switch
      // is asked for again every second: a window manager still settling
      // its focus after an earlier dialog may drop the first request.
      "for (let round = 1;; round++) {"
      "  const state = await bridge.postMessage({cmd: 'is_fullscreen'});"
      "  if (state === " +
      wanted +
      ") break;"
      "  if (round % 10 === 0) await bridge.postMessage({cmd: 'set_fullscreen', on: " +
      wanted +
      "});"
      "  await new Promise((resolve) => {"
      "    window.addEventListener('tavrin-host:window-resized', resolve, {once: true});"
      "    setTimeout(resolve, 100);"
      "  });"
      "}"
      "await bridge.postMessage({cmd: 'unlisten', event: 'window-resized'});"
      "return await bridge.postMessage({cmd: 'is_fullscreen'});");
}

TEST(HostBridge, SwitchesFullScreenAndReportsIt) {
  EXPECT_EQ(bridgeOutcome("{cmd: 'is_fullscreen'}"), "resolved: false");
  for (bool on : {true, false}) EXPECT_EQ(switchFullscreen(on), on);
}

GtkWindow* waitForFileChooser() {
  return waitForToplevel([](GtkWindow* w) { return static_cast<bool>(GTK_IS_FILE_CHOOSER_DIALOG(w)); });
}

std::string messageText(GtkWindow* dialog) {
  char* text = nullptr;
  g_object_get(dialog, "text", &text, nullptr);
  std::string copy = text != nullptr ? text : "";
  g_free(text);
  return copy;
}

// GTK 4.8 reports a folder load it cancelled itself (a choice made while the
// chooser's first folder is still loading) as a modal "The folder contents
// could not be displayed" dialog, and the choice is lost with the load.
// Closing that dialog, as a user would, lets the choice be made again.
bool closedCancelledLoadError() {
  GListModel* toplevels = gtk_window_get_toplevels();
  for (guint i = 0; i < g_list_model_get_n_items(toplevels); ++i) {
    auto* window = GTK_WINDOW(g_list_model_get_item(toplevels, i));
    g_object_unref(window);
    if (GTK_IS_MESSAGE_DIALOG(window) && gtk_widget_get_visible(GTK_WIDGET(window)) &&
        messageText(window) == "The folder contents could not be displayed") {
      gtk_window_destroy(window);
      return true;
    }
  }
  return false;
}

// The folder is loaded in the background; a response before the chooser
// names the file is held back by the dialog and never answered. `choose`
// makes the choice; with `again` it is made again while the chooser names
// another file: an open dialog may put back the file chosen in the one
// before it once its folder has loaded. (A save dialog names the old folder
// until the new one has loaded, so choosing again would only restart that.)
void answerOnceChosen(GtkWindow* dialog, const std::filesystem::path& chosen, const std::function<void()>& choose,
                      bool again = false) {
  choose();
  for (;;) {
    GFile* named = gtk_file_chooser_get_file(GTK_FILE_CHOOSER(dialog));
    char* path = named != nullptr ? g_file_get_path(named) : nullptr;
    bool ready = path != nullptr && chosen == path;
    bool another = again && path != nullptr && !ready;
    g_free(path);
    if (named != nullptr) g_object_unref(named);
    if (ready) break;
    if (another || closedCancelledLoadError()) choose();
    // Not blocking: a chooser that has settled on another file sends no event.
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(10'000);
  }
  gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
}

// Waits for the save dialog, checks the name it suggests, and saves into
// `folder` under that name.
void acceptSaveDialog(const std::filesystem::path& folder, const std::string& suggested) {
  GtkWindow* dialog = waitForFileChooser();
  char* offered = gtk_file_chooser_get_current_name(GTK_FILE_CHOOSER(dialog));
  EXPECT_EQ(std::string(offered != nullptr ? offered : ""), suggested);
  g_free(offered);
  answerOnceChosen(dialog, folder / suggested, [&] {
    GFile* target = g_file_new_for_path(folder.c_str());
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), target, nullptr);
    g_object_unref(target);
    gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(dialog), suggested.c_str());
  });
}

// The web view's own chooser opens to pick files even for a folder input
// (webkitdirectory), so "Choose folder" asks the host: the platform's folder
// chooser, and the folder's files staged by the engine with their paths.
TEST(HostBridge, AddsTheFilesOfAFolderChosenInTheFolderChooser) {
  std::filesystem::path folder = HostWindowEnvironment::scratchFolder("folder-pick");
  std::filesystem::create_directories(folder / "Test 5" / "listening");
  std::ofstream(folder / "Test 5" / "reading.txt") << "1. Where?";
  std::ofstream(folder / "Test 5" / "listening" / "Part 2.mp3") << "audio";
  evaluate("window.__folder = window.webkit.messageHandlers.tavrin.postMessage({cmd: 'add_source_folder'});");
  GtkWindow* dialog = waitForFileChooser();
  EXPECT_EQ(gtk_file_chooser_get_action(GTK_FILE_CHOOSER(dialog)), GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER);
  // A folder chooser with nothing selected answers the folder it shows.
  std::filesystem::path wanted = folder / "Test 5";
  answerOnceChosen(dialog, wanted, [&] {
    GFile* chosen = g_file_new_for_path(wanted.c_str());
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), chosen, nullptr);
    g_object_unref(chosen);
  });
  Json rows = Json::parse(evaluate("return await window.__folder;").get<std::string>());
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]["file"]["name"], "Test 5/listening/Part 2.mp3");
  EXPECT_EQ(rows[0]["file"]["type"], "audio/mpeg");
  EXPECT_EQ(rows[0]["file"]["part"], 2);
  EXPECT_EQ(rows[1]["file"]["name"], "Test 5/reading.txt");
  EXPECT_EQ(rows[1]["file"]["section"], "reading");
  Json staged = evaluate(kEngineCall + "const r = await fetch('/api/stagedAssetBlob?ref=' + encodeURIComponent(" +
                         rows[0]["file"]["ref"].dump() + "), {method: 'POST'}); return await r.text();");
  EXPECT_EQ(staged, "audio");
  evaluate(kEngineCall + "await call('discardStagedAssets', {});");

  // The web view's own chooser, for "Add more files", opens after it as
  // well. A file is chosen rather than the dialog cancelled: GTK 4.8 shows a
  // stray "could not be displayed" dialog for a chooser closed while its
  // folder is still loading, which the next test would find.
  evaluate(
      "const input = document.createElement('input'); input.type = 'file'; input.multiple = true;"
      "document.body.append(input); window.__picked = new Promise((resolve) =>"
      "  input.addEventListener('change', () => resolve(input.files[0].name))); input.click();");
  GtkWindow* files = waitForFileChooser();
  EXPECT_EQ(gtk_file_chooser_get_action(GTK_FILE_CHOOSER(files)), GTK_FILE_CHOOSER_ACTION_OPEN);
  std::filesystem::path text = wanted / "reading.txt";
  answerOnceChosen(
      files, text,
      [&] {
        GFile* file = g_file_new_for_path(text.c_str());
        gtk_file_chooser_set_file(GTK_FILE_CHOOSER(files), file, nullptr);
        g_object_unref(file);
      },
      true);
  EXPECT_EQ(evaluate("return await window.__picked;"), "reading.txt");
  evaluate("document.querySelector('input[type=file]').remove();");
}

TEST(HostBridge, WritesOnlyWhereTheSaveDialogGranted) {
  std::filesystem::path folder = HostWindowEnvironment::scratchFolder("save-grant");
  std::string chosen = (folder / "essay.txt").string();

  EXPECT_EQ(bridgeOutcome("{cmd: 'write_file', path: " + Json(chosen).dump() + ", base64: 'AQ=='}"),
            "rejected: Writing is allowed only to a file chosen in the save dialog: " + chosen);
  EXPECT_FALSE(std::filesystem::exists(chosen));

  evaluate(
      "window.__saving = window.webkit.messageHandlers.tavrin.postMessage({cmd: 'save_dialog', defaultPath: "
      "'essay.txt'});");
  acceptSaveDialog(folder, "essay.txt");
  // GTK's chooser may still answer with the folder it opened in when it
  // answers before taking the one given; the grant is for the path answered.
  Json answered = evaluate("return await window.__saving;");
  ASSERT_TRUE(answered.is_string());
  std::filesystem::path granted = answered.get<std::string>();
  EXPECT_EQ(granted.filename(), "essay.txt");
  std::string other = (granted.parent_path() / "other.txt").string();

  EXPECT_EQ(bridgeOutcome("{cmd: 'write_file', path: " + Json(granted.string()).dump() +
                          ", base64: btoa(String.fromCharCode(0, 255, 10, 65))}"),
            "resolved: null");
  EXPECT_EQ(bridgeOutcome("{cmd: 'write_file', path: " + Json(granted.string()).dump() + ", base64: 'AQ=!'}"),
            "rejected: write_file needs the file's bytes as a base64 string.");
  std::ifstream written(granted, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), std::string("\x00\xff\x0a\x41", 4));
  EXPECT_EQ(bridgeOutcome("{cmd: 'write_file', path: " + Json(other).dump() + ", base64: 'AQ=='}"),
            "rejected: Writing is allowed only to a file chosen in the save dialog: " + other);
  EXPECT_FALSE(std::filesystem::exists(other));
  std::filesystem::remove(granted);
}

// A library test exported from the window: the engine writes the bundle to
// the path chosen in the save dialog, which offers the bundle's own name, and
// the file reads back as the same test with the same media.
TEST(HostBridge, ExportsALibraryTestThroughTheSaveDialog) {
  std::filesystem::path folder = HostWindowEnvironment::scratchFolder("bundle-export");
  evaluate(kEngineCall +
           "const demo = await (await fetch('/demo/metadata.json')).json();"
           "await call('saveToLibrary', {value: demo});");
  EXPECT_EQ(bridgeOutcome("{cmd: 'export_bundle', id: 'nobody'}"),
            "rejected: The library holds no test with the id nobody.");
  EXPECT_EQ(bridgeOutcome("{cmd: 'export_bundle'}"), "rejected: export_bundle needs the id of a library test.");

  evaluate(
      "window.__exporting = window.webkit.messageHandlers.tavrin.postMessage("
      "{cmd: 'export_bundle', id: 'original-demo'});");
  acceptSaveDialog(folder, "Original Demo-Test-1.borvan.zip");
  Json answered = evaluate("return await window.__exporting;");
  ASSERT_TRUE(answered.is_string()) << answered.dump();
  std::filesystem::path saved = answered.get<std::string>();
  EXPECT_EQ(saved.filename(), "Original Demo-Test-1.borvan.zip");
  std::ifstream file(saved, std::ios::binary);
  std::string bytes(std::istreambuf_iterator<char>(file), {});
  Result<import::BundleContents> read = import::readBundle(bytes);
  ASSERT_TRUE(read.ok()) << read.failure().message;
  EXPECT_EQ(read.value().package["id"], "original-demo");
  ASSERT_EQ(read.value().assets.size(), 5u);
  EXPECT_EQ(read.value().assets[0].blob.bytes, tableBytes("/demo/part1.m4a"));
  // The demonstration's chart is the application's own SVG; read back, it
  // is the picture drawn from it, as every SVG a bundle brings.
  EXPECT_EQ(read.value().assets[4].blob.bytes,
            media::storableMedia(media::MediaBlob{tableBytes("/demo/transport.svg"), "image/svg+xml"}, "chart")
                .value()
                .bytes);
  // Where the dialog answered, which GTK may still take from the folder it opened in.
  std::filesystem::remove(saved);

  // The browser's way works in the window too: the app scheme streams the
  // download from its file.
  Json download = evaluate(
      "const r = await fetch('/api/exportBundle', {method: 'POST', body: JSON.stringify({id: 'original-demo'})});"
      "const bytes = new Uint8Array(await r.arrayBuffer());"
      "return {status: r.status, type: r.headers.get('content-type'), name: r.headers.get('content-disposition'),"
      "        size: bytes.length, start: String.fromCharCode(bytes[0], bytes[1])};");
  EXPECT_EQ(download["status"], 200);
  EXPECT_EQ(download["type"], "application/zip");
  EXPECT_EQ(download["name"],
            "attachment; filename=\"Original Demo-Test-1.borvan.zip\"; "
            "filename*=UTF-8''Original%20Demo-Test-1.borvan.zip");
  EXPECT_EQ(download["size"], bytes.size());
  EXPECT_EQ(download["start"], "PK");
}

// Waits for the open dialog and answers it with `file`.
void acceptOpenDialog(const std::filesystem::path& file) {
  GtkWindow* dialog = waitForFileChooser();
  EXPECT_EQ(gtk_file_chooser_get_action(GTK_FILE_CHOOSER(dialog)), GTK_FILE_CHOOSER_ACTION_OPEN);
  answerOnceChosen(
      dialog, file,
      [&] {
        GFile* target = g_file_new_for_path(file.c_str());
        gtk_file_chooser_set_file(GTK_FILE_CHOOSER(dialog), target, nullptr);
        g_object_unref(target);
      },
      true);
}

// The window's backup goes through the save dialog, which offers the dated
// name, and its restore through the open dialog; the engine reads and writes
// the files itself, and the page's calls reach the restored stores at once.
TEST(HostBridge, BacksUpAndRestoresThroughTheNativeDialogs) {
  std::filesystem::path folder = HostWindowEnvironment::scratchFolder("backup");
  evaluate(kEngineCall + "await call('putRecord', {key: 'window.note', value: 'in the backup'});");
  evaluate("window.__backingUp = window.webkit.messageHandlers.tavrin.postMessage({cmd: 'backup_data'});");
  std::string offered = store::backupFileName(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count());
  acceptSaveDialog(folder, offered);
  Json written = evaluate("return await window.__backingUp;");
  ASSERT_TRUE(written.is_string()) << written.dump();
  std::filesystem::path backup = written.get<std::string>();
  ASSERT_TRUE(std::filesystem::exists(backup));

  evaluate(kEngineCall + "await call('putRecord', {key: 'window.note', value: 'after the backup'});");
  std::filesystem::path foreign = folder / "notes.txt";
  std::ofstream(foreign) << "not a backup";
  evaluate("window.__restoring = window.webkit.messageHandlers.tavrin.postMessage({cmd: 'restore_backup'});");
  acceptOpenDialog(foreign);
  Json refused =
      evaluate("try { await window.__restoring; return 'resolved'; } catch (e) { return String(e.message); }");
  EXPECT_EQ(refused, foreign.string() + " is not a Tavrin backup. Nothing was restored.");
  EXPECT_EQ(evaluate(kEngineCall + "return await call('getRecord', {key: 'window.note'});"), "after the backup");

  evaluate("window.__restoring = window.webkit.messageHandlers.tavrin.postMessage({cmd: 'restore_backup'});");
  acceptOpenDialog(backup);
  Json replaced = evaluate("return await window.__restoring;");
  ASSERT_TRUE(replaced.is_string()) << replaced.dump();
  EXPECT_TRUE(std::filesystem::path(replaced.get<std::string>()).filename().string().starts_with("replaced-"));
  EXPECT_EQ(evaluate(kEngineCall + "return await call('getRecord', {key: 'window.note'});"), "in the backup");

  // The undo needs no dialog: the page asks the engine through the app scheme.
  EXPECT_EQ(evaluate(kEngineCall + "return (await call('lastRestore', {})).replaced;"), replaced);
  Json undone = evaluate(kEngineCall + "return (await call('undoLastRestore', {})).replaced;");
  ASSERT_TRUE(undone.is_string()) << undone.dump();
  EXPECT_TRUE(std::filesystem::path(undone.get<std::string>()).filename().string().starts_with("undone-"));
  EXPECT_EQ(evaluate(kEngineCall + "return await call('getRecord', {key: 'window.note'});"), "after the backup");
  EXPECT_EQ(evaluate(kEngineCall + "return await call('lastRestore', {});"), nullptr);
}

TEST(HostBridge, ShowsAlertsAsAModalMessage) {
  evaluate("window.alert('Download failed: Error: File could not be loaded.');");
  // Found by its text: a stray dialog of GTK's must not pass for the alert.
  GtkWindow* dialog = waitForToplevel([](GtkWindow* w) {
    return GTK_IS_MESSAGE_DIALOG(w) && messageText(w) == "Download failed: Error: File could not be loaded.";
  });
  EXPECT_TRUE(gtk_window_get_modal(dialog));
  EXPECT_EQ(gtk_window_get_transient_for(dialog), HostWindowEnvironment::window()->window());
  gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
}

// "Print / save PDF" on the results screen opens GTK's print dialog over the
// window; the test cancels it as a user would, and the page goes on. The
// screen follows the engine on its live link, which the view would wait out
// before printing, were it not closed for the print.
TEST(HostWebView, OpensThePlatformsPrintDialogForThePage) {
  struct Watch {
    bool shown = false;
    GtkWindow* parent = nullptr;
  } watch;
  // Looks for the dialog until it appears; the test's time limit ends a wait for one that never does.
  g_timeout_add(
      50,
      +[](gpointer data) -> gboolean {
        auto* seen = static_cast<Watch*>(data);
        GListModel* toplevels = gtk_window_get_toplevels();
        for (guint i = 0; i < g_list_model_get_n_items(toplevels); ++i) {
          auto* window = GTK_WINDOW(g_list_model_get_item(toplevels, i));
          g_object_unref(window);
          if (!gtk_widget_get_visible(GTK_WIDGET(window))) continue;
          if (std::string_view(G_OBJECT_TYPE_NAME(window)) != "GtkPrintUnixDialog") continue;
          seen->shown = true;
          seen->parent = gtk_window_get_transient_for(window);
          gtk_dialog_response(GTK_DIALOG(window), GTK_RESPONSE_CANCEL);
          return G_SOURCE_REMOVE;
        }
        return G_SOURCE_CONTINUE;
      },
      &watch);
  WebKitWebView* view = HostWindowEnvironment::window()->view();
  evaluate(kEngineCall +
           "const [paper, key] = await Promise.all(['/samples/demo-reading.questions.json',"
           "  '/samples/demo-reading.answers.json'].map(async (path) => (await fetch(path)).json()));"
           "await call('hydrateExamStore', {});"
           "await call('exam.start', {paper, key, options: {mode: 'practice'}});"
           "await call('exam.submit', {endedBy: 'manual'});");
  webkit_web_view_load_uri(view, "app://tavrin/results");
  waitForLoad(view);
  // Pressed from a timer of the page's own: the press returns only once the dialog is done.
  evaluate(
      "for (;;) {"
      "  const button = [...document.querySelectorAll('button')].find((b) => b.textContent === 'Print / save PDF');"
      "  if (button) return void setTimeout(() => button.click());"
      "  await new Promise((resolve) => setTimeout(resolve, 50));"
      "}");
  while (!watch.shown) g_main_context_iteration(nullptr, TRUE);
  EXPECT_EQ(watch.parent, HostWindowEnvironment::window()->window());
  EXPECT_EQ(evaluate("return document.title;"), "Borvan Simulator");
  webkit_web_view_load_uri(view, "app://tavrin/");
  waitForLoad(view);
  evaluate(kEngineCall + "await call('exam.reset', {});");
}

TEST(HostBridge, TellsAListeningPageThatTheWindowResized) {
  evaluate(
      "window.__resized = new Promise((resolve) => window.addEventListener('tavrin-host:window-resized',"
      "    (e) => resolve({detail: e.detail}), {once: true}));"
      "await window.webkit.messageHandlers.tavrin.postMessage({cmd: 'listen', event: 'window-resized'});");
  gtk_window_set_default_size(HostWindowEnvironment::window()->window(), 1000, 700);
  EXPECT_EQ(evaluate("return await window.__resized;"), Json::parse(R"({"detail": null})"));
  EXPECT_EQ(bridgeOutcome("{cmd: 'unlisten', event: 'window-resized'}"), "resolved: null");
}

// The test screen of a practice Listening test plays the demonstration's
// first recording: the strip hands it to the media element as a blob:
// address, and the installed decoders play it (its position advances).
TEST(HostWebView, PlaysTheDemonstrationRecordingOnTheTestScreen) {
  WebKitWebView* view = HostWindowEnvironment::window()->view();
  evaluate(kEngineCall +
           "const demo = await (await fetch('/demo/metadata.json')).json();"
           "await call('hydrateExamStore', {});"
           "const {paper, key} = demo.sections.listening;"
           "await call('exam.start', {paper, key, options: {mode: 'practice'}});");
  webkit_web_view_load_uri(view, "app://tavrin/test");
  waitForLoad(view);
  // Bounded by the page's own clock, so a decoder that never starts fails
  // the test with what the strip showed instead of hanging it.
  Json played = evaluate(
      "const deadline = Date.now() + 60000;"
      "for (;;) {"
      "  const player = document.querySelector('.audio-strip audio');"
      "  const strip = document.querySelector('.audio-strip');"
      "  if (player && player.currentTime > 0.5) return {address: player.getAttribute('src').split(':')[0]};"
      "  if (Date.now() > deadline)"
      "    return {address: player && player.getAttribute('src'), error: player && player.error && player.error.code,"
      "            shown: strip && strip.textContent};"
      "  await new Promise((resolve) => setTimeout(resolve, 100));"
      "}");
  EXPECT_EQ(played, Json::parse(R"({"address": "blob"})"));
  // Back to the start page with no test running and the window as it was
  // (the test screen asked for full screen), for the tests after it.
  webkit_web_view_load_uri(view, "app://tavrin/");
  waitForLoad(view);
  evaluate(kEngineCall + "await call('exam.reset', {});");
  EXPECT_EQ(switchFullscreen(false), false);
}

// A Speaking answer recorded in the window: WebKit's mock capture devices,
// switched on for this test only, stand in for a microphone. The page's
// recorder commits the answer half a second at a time, and the stored
// recording assembles to a 24000 Hz WAV file. The window lets the page have
// the microphone and nothing else.
TEST(HostWebView, RecordsAnAnswerFromTheMicrophoneBlockByBlock) {
  WebKitWebView* view = HostWindowEnvironment::window()->view();
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_enable_mock_capture_devices(settings, TRUE);
  evaluate(kEngineCall +
           "const demo = await (await fetch('/demo/metadata.json')).json();"
           "await call('hydrateWorkSession', {});"
           "await call('work.startSpeaking', {paper: demo.sections.speaking, options: {mode: 'practice'}});");
  webkit_web_view_load_uri(view, "app://tavrin/speaking");
  waitForLoad(view);
  // Bounded by the page's own clock, so a capture that never starts fails the
  // test with what the screen showed instead of hanging it.
  const std::string waitFor =
      "const waitFor = async (what, check) => {"
      "  const deadline = Date.now() + 60000;"
      "  for (;;) {"
      "    const value = await check();"
      "    if (value) return value;"
      "    if (Date.now() > deadline) throw new Error(what + ': ' + document.querySelector('main')?.textContent);"
      "    await new Promise((resolve) => setTimeout(resolve, 100));"
      "  }"
      "};";
  Json recorded = evaluate(
      kEngineCall + waitFor +
      "const {state} = await call('work.state', {});"
      "const stored = () => call('recordingsForExam', {examSessionId: state.session.id});"
      // Four blocks: two seconds of audio, each committed on its own.
      "const sequences = new Set();"
      "await waitFor('four blocks', async () => {"
      "  const [header] = await stored();"
      "  if (header) sequences.add(header.lastSequence);"
      "  return header && header.lastSequence >= 3;"
      "});"
      "[...document.querySelectorAll('button')].find((b) => b.textContent === 'Stop recording').click();"
      "await waitFor('the stop', () => document.querySelector('.speaking-status')?.textContent === 'Saved');"
      "const [header] = await stored();"
      "const response = await fetch('/api/assembleRecording', {method: 'POST',"
      "  headers: {'Content-Type': 'application/json'}, body: JSON.stringify({id: header.sessionId})});"
      "const wav = new DataView(await response.arrayBuffer());"
      "const text = (at) => String.fromCharCode(...new Uint8Array(wav.buffer, at, 4));"
      "let camera = 'granted';"
      "try { (await navigator.mediaDevices.getUserMedia({video: true})).getTracks().forEach((t) => t.stop()); }"
      "catch (e) { camera = e.name; }"
      "await call('work.finish', {});"
      "return {status: header.status, seenGrowing: sequences.size > 1, wholeBlocks: header.bytes >= 4 * 24000,"
      "        riff: text(0), wave: text(8), channels: wav.getUint16(22, true), rate: wav.getUint32(24, true),"
      "        bits: wav.getUint16(34, true), camera};");
  // Compared as a plain (sorted) object: the page's key order is its own.
  EXPECT_EQ(nlohmann::json::parse(recorded.dump()),
            nlohmann::json::parse(R"({"status": "completed", "seenGrowing": true, "wholeBlocks": true, "riff": "RIFF",
      "wave": "WAVE", "channels": 1, "rate": 24000, "bits": 16, "camera": "NotAllowedError"})"));
  webkit_settings_set_enable_mock_capture_devices(settings, FALSE);
  webkit_web_view_load_uri(view, "app://tavrin/");
  waitForLoad(view);
  EXPECT_EQ(switchFullscreen(false), false);
}

// The confirmation page of a submitted Writing test exports the essays
// through the platform's save dialog, under the name made from the title.
TEST(HostWebView, ExportsSubmittedEssaysThroughTheSaveDialog) {
  WebKitWebView* view = HostWindowEnvironment::window()->view();
  std::filesystem::path folder = HostWindowEnvironment::scratchFolder("writing-export");
  evaluate(kEngineCall +
           "const demo = await (await fetch('/demo/metadata.json')).json();"
           "await call('hydrateWorkSession', {});"
           "await call('work.startWriting', {paper: demo.sections.writing, options: {mode: 'practice'}});"
           "await call('work.update', {patch: {essays: ['Cars crowd the centre.', 'Ban them.']}});"
           "await call('work.finish', {});");
  webkit_web_view_load_uri(view, "app://tavrin/writing");
  waitForLoad(view);
  // Where the dialog answered and when the file was written, as the page saw it.
  evaluate(
      "const bridge = window.webkit.messageHandlers.tavrin;"
      "const send = bridge.postMessage.bind(bridge);"
      "window.__export = {};"
      "bridge.postMessage = async (message) => {"
      "  const reply = await send(message);"
      "  if (message.cmd === 'save_dialog') window.__export.path = reply;"
      "  if (message.cmd === 'write_file') window.__export.written = true;"
      "  return reply;"
      "};"
      "for (;;) {"
      "  const button = [...document.querySelectorAll('button')].find((b) => b.textContent === 'Export Markdown');"
      "  if (button) { button.click(); return; }"
      "  await new Promise((resolve) => setTimeout(resolve, 50));"
      "}");
  acceptSaveDialog(folder, "Academic_Writing.md");
  Json exported = evaluate(
      "for (;;) {"
      "  if (window.__export.written) return window.__export.path;"
      "  await new Promise((resolve) => setTimeout(resolve, 50));"
      "}");
  ASSERT_TRUE(exported.is_string());
  std::filesystem::path saved = exported.get<std::string>();
  EXPECT_EQ(saved.filename(), "Academic_Writing.md");
  std::ifstream file(saved);
  std::string text(std::istreambuf_iterator<char>(file), {});
  EXPECT_EQ(text, "## Task 1\nCars crowd the centre.\nWords: 4\n\n## Task 2\nBan them.\nWords: 2") << saved;
  std::filesystem::remove(saved);
  webkit_web_view_load_uri(view, "app://tavrin/");
  waitForLoad(view);
}

// It replaces the page; the tests after it run on the reloaded one.
TEST(HostWebView, ReloadsTheInterfaceWhenTheWebProcessDies) {
  WebKitWebView* view = HostWindowEnvironment::window()->view();
  evaluate("window.__beforeCrash = 1;");
  std::shared_ptr<TestStream> stream = openTestStream();
  ASSERT_NE(stream, nullptr);
  pageLinkWhen("window.__link.status !== null");
  webkit_web_view_terminate_web_process(view);
  waitForLoad(view);
  // The crashed page's stream is hung up like that of a page that went.
  EXPECT_TRUE(iterateUntil([&] { return stream->hungUp() && stream->ended(); }, std::chrono::seconds(30)));
  EXPECT_EQ(evaluate("return [document.title, window.__beforeCrash === undefined];"),
            Json::parse(R"(["Borvan Simulator", true])"));
  // The reloaded page is the same tab: it gets its own lock back at once,
  // instead of being refused until the crashed page's lease runs out.
  Json shown = evaluate(
      "for (;;) {"
      "  const alert = document.querySelector('[role=alert]');"
      "  if (alert) return alert.textContent;"
      "  if (document.querySelector('nav[aria-label=Screens]')) return 'ready';"
      "  await new Promise((resolve) => setTimeout(resolve, 50));"
      "}");
  EXPECT_EQ(shown, "ready");
}

// Last of all, so that the tests that drive the main window never share the
// screen with a second toplevel.
// A reference link of the setup pages opens the shipped page in a window of
// its own, beside the interface, which stays where it was.
TEST(HostReferenceWindow, OpensAReferencePageInAWindowOfItsOwn) {
  std::string before = webkit_web_view_get_uri(HostWindowEnvironment::window()->view());
  evaluate(
      "const a = document.createElement('a'); a.href = '/samples/file-format.html'; a.target = '_blank';"
      "a.rel = 'noopener'; document.body.append(a); a.click(); a.remove();");
  GtkWindow* reference = waitForToplevel([](GtkWindow* w) {
    return w != HostWindowEnvironment::window()->window() && WEBKIT_IS_WEB_VIEW(gtk_window_get_child(w));
  });
  auto* view = WEBKIT_WEB_VIEW(gtk_window_get_child(reference));
  // The window takes the page's title once the page has it.
  const std::string pageTitle = "Questions and answer files \u00B7 Borvan Simulator";
  while (std::string(gtk_window_get_title(reference)) != pageTitle) g_main_context_iteration(nullptr, TRUE);
  EXPECT_STREQ(webkit_web_view_get_uri(view), "app://tavrin/samples/file-format.html");
  EXPECT_EQ(gtk_window_get_transient_for(reference), HostWindowEnvironment::window()->window());
  EXPECT_EQ(webkit_web_view_get_uri(HostWindowEnvironment::window()->view()), before);
  gtk_window_destroy(reference);
}

}  // namespace
}  // namespace tavrin::host::gtk

int main(int argc, char** argv) {
  tavrin::host::gtk::HostLogCopy::install();
  ::testing::InitGoogleTest(&argc, argv);
  auto* environment = new tavrin::host::gtk::HostWindowEnvironment();
  tavrin::host::gtk::HostWindowEnvironment::instance = environment;
  ::testing::AddGlobalTestEnvironment(environment);
  return RUN_ALL_TESTS();
}
