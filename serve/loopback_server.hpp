#pragma once

#include <atomic>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "api/dispatcher.hpp"
#include "core/common/result.hpp"
#include "serve/http_connection.hpp"
#include "serve/request_target.hpp"
#include "serve/worker_pool.hpp"

namespace tavrin::serve {

// Connections that have not shown the token, at most: beyond this the
// oldest of them still sending its head is dropped (or, when none is, the
// oldest of all), so a flood of slow or idle connections cannot hold more
// than this much memory, and a page, whose head arrives whole, still gets in.
inline constexpr std::size_t kMaxUntrustedConnections = 256;
// Streamed answers open at once; beyond this a stream is refused with 503.
inline constexpr std::size_t kMaxStreams = 32;
// Threads for the calls that run beside the serial order (the instance lock,
// PDF work) and for the interface's files.
inline constexpr std::size_t kBesideThreads = 32;

// The same file table and dispatcher as the window, over HTTP on 127.0.0.1
// only. Every /api/ call must carry the run's token and a Host header that
// names this address, so neither another local user's page nor a page on a
// rebinding domain can drive the engine. Any local process can still reach
// it without the token, so no request may cost more than its answer is worth
// (docs/file-table-and-serve.md lists the limits).
//
// One thread (the caller of run()) reads and writes every connection; the
// engine's calls run on workers: the ordered ones on one thread, in the
// order they arrived, the others beside them, so the instance lock
// never waits behind an ordered call. A streamed answer runs
// on a thread of its own.
class LoopbackServer final : private ConnectionEvents {
 public:
  LoopbackServer(api::Dispatcher& dispatcher, std::string token);
  ~LoopbackServer();

  // Binds 127.0.0.1 on `port` (0: any free port); returns the bound port.
  // Raises the process's limit of open files to its hard limit, so that
  // thousands of connections fit.
  Result<int> bind(int port);
  // Serves until stop() is called from another thread or a signal handler's
  // thread. A stop asked for before run() makes it return at once.
  void run();
  // Returns once run() has returned, or will return at once when called.
  // Connections still reading or streaming are closed (streams hung up);
  // answers being made or written still go out.
  void stop();
  // Blocks until run() accepts connections; for callers that start it on a thread.
  void waitUntilReady() const;

  std::string address() const;

 private:
  struct StreamRun {
    std::thread thread;
    std::atomic<bool> ended = false;
  };
  using TrackedExecutor = decltype(boost::asio::require(std::declval<boost::asio::io_context::executor_type>(),
                                                        boost::asio::execution::outstanding_work.tracked));

  void headRead(const std::shared_ptr<HttpConnection>& connection) override;
  void closed(HttpConnection& connection) override;

  void accept();
  void dropOldestUntrusted();
  void trust(HttpConnection& connection);
  void serveFile(const std::shared_ptr<HttpConnection>& connection, std::string path);
  void call(const std::shared_ptr<HttpConnection>& connection, api::Request request);
  void respond(const std::shared_ptr<HttpConnection>& connection, api::Response response);
  void openStream(const std::shared_ptr<HttpConnection>& connection, api::Response response);
  void shutDown();
  TrackedExecutor tracked();

  api::Dispatcher& dispatcher_;
  std::string token_;
  int port_ = 0;

  boost::asio::io_context io_{1};
  boost::asio::ip::tcp::acceptor acceptor_{io_};
  boost::asio::steady_timer acceptAgain_{io_};
  WorkerPool ordered_{1};
  WorkerPool beside_{kBesideThreads};
  // Every open connection in the order it was accepted, and how many of
  // them have not shown the token; on the connections' thread only.
  std::list<HttpConnection*> open_;
  std::size_t untrusted_ = 0;
  bool stopping_ = false;

  std::mutex streamsMutex_;
  std::list<StreamRun> streams_;

  std::atomic<bool> stopAsked_{false};
  std::atomic<bool> runStarted_{false};
  mutable std::mutex stateMutex_;
  mutable std::condition_variable stateChanged_;
  bool ready_ = false;
  bool runEnded_ = false;
};

}  // namespace tavrin::serve
