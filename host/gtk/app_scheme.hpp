#pragma once

#include <webkit/webkit.h>

#include "api/dispatcher.hpp"
#include "host/engine_worker.hpp"
#include "host/gtk/stream_pipe.hpp"
#include "host/waiting_calls.hpp"

namespace tavrin::host::gtk {

// The app:// scheme: interface files from the table, and POST /api/<operation>
// to the engine. Engine calls run on one worker thread in arrival order and are
// answered back on the main loop, which never waits for them. A streamed
// answer (a page's live link) is finished at once with a body that has no
// end, and its pieces follow from a thread of its own (docs/host-bridge.md).
class AppScheme {
 public:
  explicit AppScheme(api::Dispatcher& dispatcher) : dispatcher_(dispatcher) {}
  // The engine must have released its waiters first: the threads of the
  // waiting calls are joined here, after every open stream was hung up.
  ~AppScheme();

  AppScheme(const AppScheme&) = delete;
  AppScheme& operator=(const AppScheme&) = delete;

  // Registers the scheme as secure (the microphone and audio worklets need a
  // secure context) and CORS-enabled. Once per web context; the scheme must
  // outlive every view of that context.
  void registerOn(WebKitWebContext* context);

  // Runs `job` on the worker that runs the page's engine calls, after those
  // already sent: work of the host itself (a bundle's export) keeps the
  // engine's one-at-a-time order too.
  void runInOrder(EngineWorker::Job job) { worker_.post(std::move(job)); }

 private:
  static void onRequest(WebKitURISchemeRequest* request, gpointer self);
  void serveEngineCall(WebKitURISchemeRequest* request, std::string operation);

  api::Dispatcher& dispatcher_;
  EngineWorker worker_;
  // Declared before the threads that run them, so it outlives them.
  OpenStreams streams_;
  // Long-polls and streams wait for the engine to change; each gets a thread of its own
  // so that it neither waits behind the ordered calls nor holds them up.
  WaitingCalls waiting_;
};

}  // namespace tavrin::host::gtk
