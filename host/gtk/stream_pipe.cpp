#include "host/gtk/stream_pipe.hpp"

#include <fcntl.h>
#include <gio/gunixinputstream.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <exception>
#include <thread>

#include "core/common/pipe_signal.hpp"
#include "host/host_log.hpp"

namespace tavrin::host::gtk {

namespace {

// How long a piece may wait for room in the pipe. A page reads its link as
// pieces come and each piece is small, so a pipe still full after this long
// belongs to a page that no longer reads: it is taken for gone.
constexpr std::chrono::milliseconds kSendWait = std::chrono::seconds(5);

void signal(int wake) {
  uint64_t one = 1;
  // A full counter is still readable, which is all the readers look for.
  [[maybe_unused]] ssize_t written = ::write(wake, &one, sizeof one);
}

// WebKit hands a custom scheme's status and headers to the page only with
// the body's first bytes (the page's fetch() resolves then), so a stream that
// has nothing to say yet would leave its page without an answer. The body
// therefore opens with an empty line, which a reader of newline-delimited
// JSON skips.
constexpr char kOpeningLine = '\n';

void closeIfOpen(int& descriptor) {
  if (descriptor >= 0) ::close(descriptor);
  descriptor = -1;
}

}  // namespace

std::unique_ptr<StreamPipe> StreamPipe::open(std::shared_ptr<api::LiveStream> stream) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return nullptr;
  int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wake < 0) {
    ::close(ends[0]);
    ::close(ends[1]);
    return nullptr;
  }
  // Only the writer is non-blocking: it waits for room itself, with a limit
  // and an eye on the wake descriptor. WebKit reads the other end through
  // GLib's pollable stream, which never blocks the main loop.
  ::fcntl(ends[1], F_SETFL, ::fcntl(ends[1], F_GETFL) | O_NONBLOCK);
  // An empty pipe always has room for it.
  [[maybe_unused]] ssize_t opened = ::write(ends[1], &kOpeningLine, 1);
  return std::unique_ptr<StreamPipe>(new StreamPipe(std::move(stream), ends[0], ends[1], wake));
}

StreamPipe::StreamPipe(std::shared_ptr<api::LiveStream> stream, int readEnd, int writeEnd, int wake)
    : stream_(std::move(stream)), readEnd_(readEnd), writeEnd_(writeEnd), wake_(wake) {}

StreamPipe::~StreamPipe() {
  closeIfOpen(readEnd_);
  closeIfOpen(writeEnd_);
  closeIfOpen(wake_);
}

GInputStream* StreamPipe::takeBody() {
  GInputStream* body = g_unix_input_stream_new(readEnd_, TRUE);
  readEnd_ = -1;
  return body;
}

void StreamPipe::hangUp() {
  if (hungUp_.exchange(true)) return;
  stream_->hangUp();
  signal(wake_);
}

void StreamPipe::run() {
  PipeSignalBlocked blocked;
  std::thread watcher([this] { watch(); });
  try {
    stream_->run([this](std::string piece) { return send(piece); });
  } catch (const std::exception& e) {
    // The page sees its link end and opens another, as after any failure.
    hostLog(std::string("stream failed: ") + e.what());
  }
  signal(wake_);
  watcher.join();
  // The body ends here for a page still reading: its reader sees the end of
  // the answer.
  closeIfOpen(writeEnd_);
}

void StreamPipe::watch() {
  // The write end of a pipe reports an error once every reader has closed.
  pollfd watched[2] = {{writeEnd_, 0, 0}, {wake_, POLLIN, 0}};
  for (;;) {
    if (::poll(watched, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (watched[0].revents != 0) hangUp();
    if (watched[0].revents != 0 || watched[1].revents != 0) return;
  }
}

bool StreamPipe::send(const std::string& piece) {
  auto deadline = std::chrono::steady_clock::now() + kSendWait;
  size_t sent = 0;
  while (sent < piece.size()) {
    if (hungUp_) return false;
    ssize_t written = ::write(writeEnd_, piece.data() + sent, piece.size() - sent);
    if (written > 0) {
      sent += static_cast<size_t>(written);
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // EPIPE (WebKit closed the body) or a page that stopped reading.
    if ((written < 0 && errno != EAGAIN) || left.count() <= 0) {
      hangUp();
      return false;
    }
    pollfd room[2] = {{writeEnd_, POLLOUT, 0}, {wake_, POLLIN, 0}};
    if (::poll(room, 2, static_cast<int>(left.count()) + 1) < 0 && errno != EINTR) {
      hangUp();
      return false;
    }
  }
  return !hungUp_;
}

void OpenStreams::run(StreamPipe& pipe) {
  std::list<StreamPipe*>::iterator entry;
  {
    std::lock_guard lock(mutex_);
    if (closing_) pipe.hangUp();
    entry = open_.insert(open_.end(), &pipe);
  }
  pipe.run();
  std::lock_guard lock(mutex_);
  open_.erase(entry);
}

void OpenStreams::hangUpAll() {
  std::lock_guard lock(mutex_);
  closing_ = true;
  for (StreamPipe* pipe : open_) pipe->hangUp();
}

}  // namespace tavrin::host::gtk
