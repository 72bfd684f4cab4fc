#include "core/store/write_queue.hpp"

#include <algorithm>

namespace tavrin::store {

struct WriteQueue::Ticket {
  Write write;
  std::string replaceKey;  // empty: never replaced
  // A held write does not start before this time unless hurried.
  std::chrono::steady_clock::time_point due;
  bool counted = true;  // counted in `pending`; a held write is not while it waits
  bool finished = false;
  std::optional<Failure> failure;
};

WriteQueue::WriteQueue() : writer_([this] { run(); }) {}

WriteQueue::~WriteQueue() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  writer_.join();
}

std::shared_ptr<WriteQueue::Ticket> WriteQueue::enqueue(Write write) { return enqueueReplacing({}, std::move(write)); }

std::shared_ptr<WriteQueue::Ticket> WriteQueue::enqueueReplacing(const std::string& key, Write write) {
  return enqueueHeld(key, std::move(write), std::chrono::milliseconds(0));
}

std::shared_ptr<WriteQueue::Ticket> WriteQueue::enqueueHeld(const std::string& key, Write write,
                                                            std::chrono::milliseconds hold) {
  auto due = std::chrono::steady_clock::now() + hold;
  bool held = hold.count() > 0;
  auto ticket = std::make_shared<Ticket>();
  {
    std::lock_guard lock(mutex_);
    // A ticket still in the queue has not started: the writer takes it out first.
    if (!key.empty() && !queue_.empty() && queue_.back()->replaceKey == key) {
      std::shared_ptr<Ticket>& waiting = queue_.back();
      waiting->write = std::move(write);
      // A stream of held copies keeps the first one's time; a copy without a
      // hold makes the write due now.
      waiting->due = std::min(waiting->due, due);
      if (!held && !waiting->counted) {
        waiting->counted = true;
        ++state_.pending;
      }
      announce();
      return waiting;
    }
    ticket->write = std::move(write);
    ticket->replaceKey = key;
    ticket->due = due;
    ticket->counted = !held;
    queue_.push_back(ticket);
    last_ = ticket;
    if (ticket->counted) ++state_.pending;
  }
  announce();
  return ticket;
}

Result<Unit> WriteQueue::wait(const std::shared_ptr<Ticket>& ticket) {
  std::unique_lock lock(mutex_);
  ++waitingCallers_;
  changed_.notify_all();  // a held write the caller waits for must not wait out its hold
  changed_.wait(lock, [&] { return ticket->finished; });
  --waitingCallers_;
  if (ticket->failure) return *ticket->failure;
  return Unit{};
}

std::shared_ptr<WriteQueue::Ticket> WriteQueue::lastQueued() const {
  std::lock_guard lock(mutex_);
  return last_;
}

void WriteQueue::waitForEarlierWrites() {
  // Writes finish in queue order, so the last one queued finishing means every
  // earlier one has too.
  if (auto last = lastQueued()) (void)wait(last);
}

Result<Unit> WriteQueue::flush() {
  if (auto last = lastQueued()) return wait(last);
  return Unit{};
}

SaveState WriteQueue::state() const {
  std::lock_guard lock(mutex_);
  return state_;
}

void WriteQueue::countChangesOn(ChangeSignal& signal) { signal_ = &signal; }

void WriteQueue::announce() {
  changed_.notify_all();
  if (ChangeSignal* signal = signal_) signal->notify();
}

void WriteQueue::refreshError() { state_.error = queueError_ ? queueError_ : journalError_; }

void WriteQueue::reportJournalOutcome(const Result<Unit>& outcome) {
  {
    std::lock_guard lock(mutex_);
    std::optional<std::string> error;
    if (!outcome.ok()) error = saveFailedMessage(outcome.failure());
    if (error == journalError_) return;
    journalError_ = std::move(error);
    refreshError();
  }
  announce();
}

void WriteQueue::releaseWaiters() {
  {
    std::lock_guard lock(mutex_);
    waitersReleased_ = true;
  }
  changed_.notify_all();
}

SaveState WriteQueue::waitForChange(const SaveState& after, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, timeout, [&] { return stopping_ || waitersReleased_ || state_ != after; });
  return state_;
}

WriteQueue::PendingScope::PendingScope(WriteQueue& queue) : queue_(queue) {
  {
    std::lock_guard lock(queue_.mutex_);
    ++queue_.state_.pending;
  }
  queue_.announce();
}

WriteQueue::PendingScope::~PendingScope() {
  {
    std::lock_guard lock(queue_.mutex_);
    --queue_.state_.pending;
  }
  queue_.announce();
}

bool WriteQueue::headMayWait() const {
  return !stopping_ && waitingCallers_ == 0 && queue_.size() == 1 &&
         std::chrono::steady_clock::now() < queue_.front()->due;
}

void WriteQueue::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, and nothing is left to write
    while (headMayWait()) changed_.wait_until(lock, queue_.front()->due);
    std::shared_ptr<Ticket> ticket = queue_.front();
    queue_.pop_front();
    if (!ticket->counted) {
      ticket->counted = true;
      ++state_.pending;
      announce();
    }

    lock.unlock();
    Result<Unit> outcome = ticket->write();
    lock.lock();

    if (outcome.ok()) {
      queueError_.reset();
    } else {
      queueError_ = saveFailedMessage(outcome.failure());
      ticket->failure = outcome.failure();
    }
    refreshError();
    ticket->write = nullptr;  // releases the value it captured
    ticket->finished = true;
    --state_.pending;
    announce();
  }
}

}  // namespace tavrin::store
