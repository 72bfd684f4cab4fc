#include "serve/connection_pool.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <charconv>
#include <filesystem>
#include <string>

namespace tavrin::serve {

namespace {

int localPort(const sockaddr_storage& address) {
  if (address.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
  if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
  return -1;
}

// A connected socket whose own end is `port`: one the server accepted. The
// clients of this process (in tests) have their own ends on other ports.
bool isAcceptedOn(int fd, int port) {
  sockaddr_storage local{};
  socklen_t size = sizeof local;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size) != 0 || localPort(local) != port) return false;
  sockaddr_storage peer{};
  size = sizeof peer;
  return ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) == 0;
}

}  // namespace

ConnectionPool::~ConnectionPool() { shutdown(); }

void ConnectionPool::enqueue(std::function<void()> connection) {
  std::lock_guard lock(mutex_);
  waiting_.push_back(std::move(connection));
  // Once stopping, shutdown() is joining the list of threads: it must not grow.
  if (!stopping_ && waiting_.size() > idle_ && threads_.size() < maxThreads_) threads_.emplace_back([this] { work(); });
  wake_.notify_one();
}

void ConnectionPool::work() {
  for (;;) {
    std::function<void()> connection;
    {
      std::unique_lock lock(mutex_);
      ++idle_;
      wake_.wait(lock, [&] { return stopping_ || !waiting_.empty(); });
      --idle_;
      // Connections accepted before the stop still run: they see the server
      // stopped and close their sockets at once.
      if (waiting_.empty()) return;
      connection = std::move(waiting_.front());
      waiting_.pop_front();
    }
    connection();
  }
}

void ConnectionPool::shutdown() {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    stopping_ = true;
  }
  hangUpConnections(port_);
  wake_.notify_all();
  // No thread is added once stopping_ is set, so the list is stable here.
  for (std::thread& thread : threads_) thread.join();
}

void hangUpConnections(int port) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    std::string name = entry.path().filename().string();
    int fd = -1;
    auto [end, parsed] = std::from_chars(name.data(), name.data() + name.size(), fd);
    if (parsed != std::errc() || end != name.data() + name.size()) continue;
    if (isAcceptedOn(fd, port)) ::shutdown(fd, SHUT_RD);
  }
}

}  // namespace tavrin::serve
