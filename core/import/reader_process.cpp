#include "core/import/reader_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <fstream>
#include <thread>

#include "core/common/pipe_signal.hpp"

#if defined(__SANITIZE_ADDRESS__)
#define TAVRIN_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVRIN_ADDRESS_SANITIZER 1
#endif
#endif

namespace tavrin::import {

namespace {

using Clock = std::chrono::steady_clock;

// How often the process's memory is looked at while it works: a bomb that
// allocates a gigabyte a second passes the limit by at most a few tens of MB
// before it is killed, and the address-space limit below stops it anyway.
constexpr std::chrono::milliseconds kWatchInterval{10};
// Room above the memory limit for the address space, which is always larger
// than what is resident: the libraries, fontconfig's mapped caches, arenas.
constexpr std::uint64_t kAddressSpaceRoom = 512ULL * 1'048'576;
// Fonts and fontconfig's files are all the reader opens beside its pipes.
constexpr rlim_t kOpenFiles = 64;
// The pipes' size: a large document crosses in fewer, larger writes.
constexpr int kPipeBytes = 1'048'576;

struct ResourceLimit {
  int resource;
  rlimit value;
};

// The limits the reader process starts under. The wall-clock limit of the
// engine is the real one; the CPU limit is a backstop against a process the
// engine somehow failed to kill, generous because a book's reader lives for
// many requests.
std::array<ResourceLimit, 5> resourceLimits(const ReaderLimits& limits) {
  auto seconds = static_cast<rlim_t>(std::max<std::int64_t>(60, 10 * (limits.time.count() / 1000 + 1)));
  // AddressSanitizer reserves terabytes of address space for its shadow
  // memory, so a sanitizer build cannot start under an address-space (or
  // data) limit at all: there the engine's watch of the resident memory is
  // the only memory limit.
#ifdef TAVRIN_ADDRESS_SANITIZER
  rlimit space{RLIM_INFINITY, RLIM_INFINITY};
#else
  rlimit space{limits.memory + kAddressSpaceRoom, limits.memory + kAddressSpaceRoom};
#endif
  return {{
      {RLIMIT_AS, space},
      {RLIMIT_CPU, {seconds, seconds + 5}},
      {RLIMIT_FSIZE, {0, 0}},
      {RLIMIT_NOFILE, {kOpenFiles, kOpenFiles}},
      {RLIMIT_CORE, {0, 0}},
  }};
}

// Runs in the child between fork and exec: system calls only, nothing that
// allocates or takes a lock another thread of the engine may have held.
[[noreturn]] void becomeReader(const char* program, int requests, int answers, int nothing, pid_t parent,
                               const std::array<ResourceLimit, 5>& limits) {
  if (::dup2(requests, 0) < 0 || ::dup2(answers, 1) < 0 || ::dup2(nothing, 2) < 0) ::_exit(127);
  for (int fd = 0; fd < 3; ++fd) ::fcntl(fd, F_SETFD, 0);
  ::close_range(3, ~0U, 0);
  // Dies with the engine, even one killed outright; a parent gone already
  // before the request took effect is seen by the changed parent.
  if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent) ::_exit(127);
  if (::chdir("/") != 0) ::_exit(127);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  ::sigaction(SIGPIPE, &standard, nullptr);
  for (const ResourceLimit& limit : limits)
    if (::setrlimit(limit.resource, &limit.value) != 0) ::_exit(127);
  char* const argv[] = {const_cast<char*>(program), nullptr};
  char* const environment[] = {nullptr};
  ::execve(program, argv, environment);
  ::_exit(127);
}

std::uint64_t statusKilobytes(pid_t pid, std::string_view field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.starts_with(field)) return std::strtoull(line.c_str() + field.size(), nullptr, 10) * 1024;
  return 0;
}

}  // namespace

bool LiveReaders::add(pid_t pid) {
  std::lock_guard lock(mutex_);
  if (stopping_) return false;
  pids_.insert(pid);
  return true;
}

void LiveReaders::remove(pid_t pid) {
  std::lock_guard lock(mutex_);
  pids_.erase(pid);
}

void LiveReaders::stop() {
  std::lock_guard lock(mutex_);
  stopping_ = true;
  // Every pid here is a child not yet reaped (its owner removes it first),
  // so none can have been reused by another process.
  for (pid_t pid : pids_) ::kill(pid, SIGKILL);
}

bool LiveReaders::stopping() const {
  std::lock_guard lock(mutex_);
  return stopping_;
}

std::size_t LiveReaders::count() const {
  std::lock_guard lock(mutex_);
  return pids_.size();
}

ReaderProcess::ReaderProcess(const std::filesystem::path& program, const ReaderLimits& limits, LiveReaders& live)
    : limits_(limits), live_(live) {
  int requests[2] = {-1, -1};
  int answers[2] = {-1, -1};
  int nothing = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  if (nothing < 0 || ::pipe2(requests, O_CLOEXEC) != 0 || ::pipe2(answers, O_CLOEXEC) != 0) {
    for (int fd : {nothing, requests[0], requests[1], answers[0], answers[1]})
      if (fd >= 0) ::close(fd);
    return;
  }
  std::string path = program.string();
  auto resources = resourceLimits(limits);
  pid_t parent = ::getpid();
  pid_t pid = ::fork();
  if (pid == 0) becomeReader(path.c_str(), requests[0], answers[1], nothing, parent, resources);
  for (int fd : {nothing, requests[0], answers[1]}) ::close(fd);
  requests_ = requests[1];
  answers_ = answers[0];
  if (pid < 0) {
    end();
    return;
  }
  pid_ = pid;
  for (int fd : {requests_, answers_}) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    ::fcntl(fd, F_SETPIPE_SZ, kPipeBytes);
  }
  if (!live_.add(pid_)) end();
}

ReaderProcess::~ReaderProcess() { end(); }

void ReaderProcess::end() {
  if (pid_ > 0) {
    live_.remove(pid_);
    ::kill(pid_, SIGKILL);
    while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
  }
  for (int* fd : {&requests_, &answers_}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
}

std::uint64_t ReaderProcess::residentMemory() const {
  std::ifstream statm("/proc/" + std::to_string(pid_) + "/statm");
  std::uint64_t size = 0;
  std::uint64_t resident = 0;
  statm >> size >> resident;
  return resident * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

std::uint64_t ReaderProcess::peakMemory() const { return peak_; }

ReaderEnd ReaderProcess::endOfDeath() {
  // The answers' pipe closed: the process is ending, or has closed it and
  // would go on. It gets a moment to end of itself, so the cause is its own.
  // Taken off the live list before it is reaped, so that stopping never
  // signals a number the system may since have given another process.
  live_.remove(pid_);
  int status = 0;
  pid_t ended = 0;
  for (int i = 0; i < 200 && ended == 0; ++i) {
    ended = ::waitpid(pid_, &status, WNOHANG);
    if (ended == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (ended != pid_) {
    end();
    return ReaderEnd::Died;
  }
  pid_ = -1;
  end();
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU) return ReaderEnd::TimedOut;
  if (live_.stopping()) return ReaderEnd::Stopped;
  return ReaderEnd::Died;
}

ReaderProcess::Exchange ReaderProcess::exchange(const Json& head, std::string_view body) {
  Exchange exchange;
  if (!running()) return exchange;
  auto finish = [&](ReaderEnd end) {
    if (pid_ > 0) peak_ = std::max(peak_, statusKilobytes(pid_, "VmHWM:"));
    if (end != ReaderEnd::Answered) this->end();
    exchange.end = end;
    return exchange;
  };
  std::string prefix = messagePrefix(head, body.size());
  std::size_t total = prefix.size() + body.size();
  PipeSignalBlocked blocked;
  Clock::time_point deadline = Clock::now() + limits_.time;
  Clock::time_point watched = Clock::now();
  std::size_t sent = 0;
  MessageReader reader(kAnswerBounds);
  std::string buffer(kPipeBytes, '\0');
  for (;;) {
    if (live_.stopping()) return finish(ReaderEnd::Stopped);
    Clock::time_point now = Clock::now();
    if (now >= deadline) return finish(ReaderEnd::TimedOut);
    if (now - watched >= kWatchInterval) {
      watched = now;
      if (residentMemory() > limits_.memory) return finish(ReaderEnd::OutOfMemory);
    }
    pollfd waits[2] = {{answers_, POLLIN, 0}, {requests_, POLLOUT, 0}};
    nfds_t count = sent < total ? 2 : 1;
    auto wait = std::min<std::chrono::milliseconds>(kWatchInterval,
                                                    std::chrono::ceil<std::chrono::milliseconds>(deadline - now));
    if (::poll(waits, count, static_cast<int>(wait.count())) < 0 && errno != EINTR) return finish(ReaderEnd::Died);
    if (count == 2 && waits[1].revents != 0) {
      std::string_view next =
          sent < prefix.size() ? std::string_view(prefix).substr(sent) : body.substr(sent - prefix.size());
      ssize_t written = ::write(requests_, next.data(), std::min(next.size(), buffer.size()));
      // A reader that stopped reading has ended or answered early; either
      // shows on the answers' pipe.
      if (written > 0) sent += static_cast<std::size_t>(written);
      if (written < 0 && errno != EAGAIN && errno != EINTR) sent = total;
    }
    if (waits[0].revents == 0) continue;
    ssize_t got = ::read(answers_, buffer.data(), buffer.size());
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (got <= 0) {
      peak_ = std::max(peak_, statusKilobytes(pid_, "VmHWM:"));
      exchange.end = endOfDeath();
      return exchange;
    }
    std::size_t taken = reader.feed(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
    if (reader.state() == MessageReader::State::Malformed || taken < static_cast<std::size_t>(got))
      return finish(ReaderEnd::Malformed);
    if (reader.state() == MessageReader::State::Complete) {
      exchange.answer = reader.take();
      return finish(ReaderEnd::Answered);
    }
  }
}

std::filesystem::path readerProgram() {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    for (const std::filesystem::path& candidate :
         {self.parent_path() / "../lib/tavrin/tavrin-reader", self.parent_path() / "tavrin-reader"})
      if (::access(candidate.c_str(), X_OK) == 0) return candidate.lexically_normal();
  }
  return TAVRIN_READER_BUILD_PATH;
}

}  // namespace tavrin::import
