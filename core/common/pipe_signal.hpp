#pragma once

#include <pthread.h>
#include <signal.h>

#include <ctime>

namespace tavrin {

// A write to a pipe whose reader has gone raises SIGPIPE, whose default
// action ends the process; MSG_NOSIGNAL exists for sockets only. The signal
// is blocked on the writing thread while it writes, and one the writes
// raised is taken off again before the thread's mask is restored.
class PipeSignalBlocked {
 public:
  PipeSignalBlocked() {
    sigemptyset(&pipeSignal_);
    sigaddset(&pipeSignal_, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal_, &before_);
  }
  ~PipeSignalBlocked() {
    timespec none{};
    while (sigtimedwait(&pipeSignal_, nullptr, &none) == SIGPIPE) {
    }
    pthread_sigmask(SIG_SETMASK, &before_, nullptr);
  }
  PipeSignalBlocked(const PipeSignalBlocked&) = delete;
  PipeSignalBlocked& operator=(const PipeSignalBlocked&) = delete;

 private:
  sigset_t pipeSignal_;
  sigset_t before_;
};

}  // namespace tavrin
