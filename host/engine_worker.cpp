/*
 * Runs posted jobs one at a time on one thread, outside the mutex that guards the queue and the
 * stop flag.
 */
#include "host/engine_worker.hpp"

namespace tavrin::host {

// thread_ is declared last, so the mutex, queue and flag exist before run() first touches them.
EngineWorker::EngineWorker() : thread_([this] { run(); }) {}

EngineWorker::~EngineWorker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    jobs_.clear();
  }
  wake_.notify_one();
  thread_.join();
}

void EngineWorker::post(Job job) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void EngineWorker::run() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    job();
  }
}

}  // namespace tavrin::host
