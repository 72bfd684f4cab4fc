#pragma once

#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tavrin::serve {

// Runs the server's connections, each on a thread of its own up to
// `maxThreads`. A fixed handful of threads let eight connections that send
// their headers a byte at a time, or a hundred that send nothing, keep the
// next page waiting until they gave up; with a thread each, they only wait
// for themselves. Threads are started when every one is busy and kept until
// shutdown; beyond the bound, connections wait for a free thread.
//
// At shutdown the connections still open on `port` are hung up, so a client
// that keeps one open (idle, or sending slowly) cannot hold off the exit.
class ConnectionPool final : public httplib::TaskQueue {
 public:
  ConnectionPool(std::size_t maxThreads, int port) : maxThreads_(maxThreads), port_(port) {}
  ~ConnectionPool() override;

  void enqueue(std::function<void()> connection) override;
  void shutdown() override;

 private:
  void work();

  const std::size_t maxThreads_;
  const int port_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> waiting_;
  std::vector<std::thread> threads_;
  std::size_t idle_ = 0;
  bool stopping_ = false;
};

// Ends reading on every connection of this process accepted on `port` of
// the loopback address: a thread waiting for such a client's next bytes
// wakes up at once and closes it, while an answer being written still goes out.
void hangUpConnections(int port);

}  // namespace tavrin::serve
