#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "api/dispatcher.hpp"
#include "core/common/result.hpp"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace tavrin::serve {

// The same file table and dispatcher as the window, over HTTP on 127.0.0.1
// only. Every /api/ call must carry the run's token and a Host header that
// names this address, so neither another local user's page nor a page on a
// rebinding domain can drive the engine. Any local process can still reach
// it without the token, so no request may cost more than its answer is worth
// (docs/file-table-and-serve.md lists the limits).
class LoopbackServer {
 public:
  LoopbackServer(api::Dispatcher& dispatcher, std::string token);
  ~LoopbackServer();

  // Binds 127.0.0.1 on `port` (0: any free port); returns the bound port.
  Result<int> bind(int port);
  // Serves until stop() is called from another thread or a signal handler's
  // thread. A stop asked for before run() makes it return at once.
  void run();
  // Returns once run() has returned, or will return at once when called.
  void stop();
  // Blocks until run() accepts connections; for callers that start it on a thread.
  void waitUntilReady() const;

  std::string address() const;

 private:
  void installRoutes();
  // Answers, and returns true for, a request that must not go further.
  bool refused(const httplib::Request& request, httplib::Response& out) const;

  api::Dispatcher& dispatcher_;
  std::string token_;
  int port_ = 0;
  std::unique_ptr<httplib::Server> server_;
  std::atomic<bool> stopAsked_{false};
  std::atomic<bool> runStarted_{false};
  std::atomic<bool> runEnded_{false};
};

}  // namespace tavrin::serve
