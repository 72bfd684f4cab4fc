#include "serve/worker_pool.hpp"

namespace tavrin::serve {

WorkerPool::~WorkerPool() { stop(); }

void WorkerPool::post(std::function<void()> task) {
  std::lock_guard lock(mutex_);
  waiting_.push_back(std::move(task));
  // Once stopping, stop() is joining the list of threads: it must not grow.
  if (!stopping_ && waiting_.size() > idle_ && threads_.size() < maxThreads_) threads_.emplace_back([this] { work(); });
  wake_.notify_one();
}

void WorkerPool::work() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      ++idle_;
      wake_.wait(lock, [&] { return stopping_ || !waiting_.empty(); });
      --idle_;
      if (waiting_.empty()) return;
      task = std::move(waiting_.front());
      waiting_.pop_front();
    }
    task();
  }
}

void WorkerPool::stop() {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    stopping_ = true;
  }
  wake_.notify_all();
  // No thread is added once stopping_ is set, so the list is stable here.
  for (std::thread& thread : threads_) thread.join();
}

}  // namespace tavrin::serve
