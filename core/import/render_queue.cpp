/*
 * Runs rendering jobs one at a time on a single thread, while the callers of run block until their
 * job is done or skipped. The mutex guards the three waiting lists, the arrival count and the stop
 * flag, but is not held while a job runs. Crops go first, then the preview, then thumbnails.
 */
#include "core/import/render_queue.hpp"

#include <exception>
#include <utility>

namespace tavrin::import {

namespace {

void skip(std::promise<Result<std::string>>& answer) { answer.set_value(Failure::error(kRenderingSkipped)); }

}  // namespace

// The thread may enter work at once, so the members it uses must be declared before thread_.
RenderQueue::RenderQueue() : thread_([this] { work(); }) {}

RenderQueue::~RenderQueue() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
  // No lock is needed once the thread is joined. Answering the leftover jobs releases callers
  // still blocked in run.
  for (auto* queue : {&crops_, &previews_, &thumbnails_})
    for (Waiting& waiting : *queue) skip(waiting.answer);
}

Result<std::string> RenderQueue::run(RenderUrgency urgency, Job job) {
  std::future<Result<std::string>> answer;
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return Failure::error(kRenderingSkipped);
    ++arrived_;
    Waiting waiting{std::move(job), {}};
    answer = waiting.answer.get_future();
    switch (urgency) {
      case RenderUrgency::Crop:
        crops_.push_back(std::move(waiting));
        break;
      case RenderUrgency::Preview:
        // At most one preview waits. One already running has left the list and is not interrupted.
        for (Waiting& older : previews_) skip(older.answer);
        previews_.clear();
        previews_.push_back(std::move(waiting));
        break;
      case RenderUrgency::Thumbnail:
        if (thumbnails_.size() >= kWaitingThumbnails) {
          skip(thumbnails_.front().answer);
          thumbnails_.pop_front();
        }
        thumbnails_.push_back(std::move(waiting));
        break;
    }
  }
  wake_.notify_one();
  // Waits outside the lock; holding it would keep the worker from ever taking the job.
  return answer.get();
}

std::uint64_t RenderQueue::arrived() {
  std::lock_guard lock(mutex_);
  return arrived_;
}

// The caller must hold the mutex. With all lists empty, next stays as it was.
void RenderQueue::takeNext(Waiting& next) {
  if (!crops_.empty()) {
    next = std::move(crops_.front());
    crops_.pop_front();
  } else if (!previews_.empty()) {
    next = std::move(previews_.back());
    previews_.pop_back();
  } else if (!thumbnails_.empty()) {
    // The newest first: it is nearest to where the user has scrolled to.
    next = std::move(thumbnails_.back());
    thumbnails_.pop_back();
  }
}

void RenderQueue::work() {
  for (;;) {
    Waiting next;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !crops_.empty() || !previews_.empty() || !thumbnails_.empty(); });
      if (stopping_) return;
      takeNext(next);
    }
    try {
      next.answer.set_value(next.job());
    } catch (const std::exception& e) {
      next.answer.set_value(Failure::error(std::string("Internal error: ") + e.what()));
    }
  }
}

}  // namespace tavrin::import
