#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>

#include "core/common/result.hpp"

namespace tavrin::import {

// How urgently a page image is wanted. A crop is part of a save and never
// dropped; the preview is what the user is looking at; a thumbnail may have
// scrolled away before its turn comes.
enum class RenderUrgency { Crop, Preview, Thumbnail };

// The one thread that draws page images, so slow renderings never stand in
// the ordered queue of calls, and never queue up in front of the preview.
// Jobs run crops first, then the newest preview, then the newest thumbnail.
// Only one preview waits: a newer one answers the waiting one "Rendering
// skipped.". At most kWaitingThumbnails wait: one more drops the oldest.
class RenderQueue {
 public:
  using Job = std::function<Result<std::string>()>;
  static constexpr std::size_t kWaitingThumbnails = 12;

  RenderQueue();
  ~RenderQueue();
  RenderQueue(const RenderQueue&) = delete;
  RenderQueue& operator=(const RenderQueue&) = delete;

  // Runs `job` on the render thread and waits for what it answers.
  Result<std::string> run(RenderUrgency urgency, Job job);
  // How many jobs have been queued so far, to see that one has arrived.
  std::uint64_t arrived();

 private:
  struct Waiting {
    Job job;
    std::promise<Result<std::string>> answer;
  };
  void work();
  void takeNext(Waiting& next);

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Waiting> crops_;
  std::deque<Waiting> previews_;
  std::deque<Waiting> thumbnails_;
  bool stopping_ = false;
  std::uint64_t arrived_ = 0;
  std::thread thread_;
};

// What a dropped rendering answers; the panel ignores it for a thumbnail.
inline constexpr const char* kRenderingSkipped = "Rendering skipped.";

}  // namespace tavrin::import
