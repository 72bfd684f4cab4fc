#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "core/common/change_signal.hpp"
#include "core/common/result.hpp"
#include "core/store/save_state.hpp"

namespace tavrin::store {

// The one ordered queue of record writes. A background thread runs the writes
// strictly one at a time in the order they were queued; a failed write does
// not hold back the ones behind it, and the next success clears its message.
class WriteQueue {
 public:
  using Write = std::function<Result<Unit>()>;
  struct Ticket;

  WriteQueue();
  // Runs every write still queued, then stops the thread: what a caller was
  // told is queued reaches the database before the engine closes it.
  ~WriteQueue();
  WriteQueue(const WriteQueue&) = delete;
  WriteQueue& operator=(const WriteQueue&) = delete;

  // Counts the write as pending at once and queues it.
  std::shared_ptr<Ticket> enqueue(Write write);
  // A write of the whole record under `key`: when the write last queued is
  // one for the same key that has not started, it is replaced and its ticket
  // answered. Nothing lies between the two, so the order of writes is kept
  // and only a copy that would be overwritten at once is skipped; quick
  // typing on a slow disk then queues one copy, not hundreds.
  std::shared_ptr<Ticket> enqueueReplacing(const std::string& key, Write write);
  // The same for a record that changes several times a second (a playback
  // position): the write waits up to `hold` for newer copies to replace it,
  // so a steady stream of changes costs one write per `hold`, not one each.
  // The wait ends early when anything is queued behind it, when someone waits
  // for it (a flush, a read) and when the queue stops. While it waits it is
  // not counted as pending: the save indicator would otherwise read "Saving"
  // for as long as the stream lasts. A write of the same record without a
  // hold that replaces it is due at once.
  std::shared_ptr<Ticket> enqueueHeld(const std::string& key, Write write, std::chrono::milliseconds hold);
  // Waits for that write and gives its outcome.
  Result<Unit> wait(const std::shared_ptr<Ticket>& ticket);

  // Waits until every write queued before the call has finished, whatever its outcome.
  void waitForEarlierWrites();
  // Makes every waitForChange, now and later, answer at once: a front that is
  // shutting down must not wait out a long-poll's time limit.
  void releaseWaiters();
  // Waits for the last write queued before the call; fails when it failed.
  Result<Unit> flush();

  // The outcome of a synchronous write beside the queue (the journal): its
  // failure stands in the save state, in the same words as a failed queued
  // write, until that writer's next success. The two are kept apart because
  // a database write that succeeds says nothing of the journal.
  void reportJournalOutcome(const Result<Unit>& outcome);

  // Every later change of the save state is also counted on `signal` (the
  // pages' live links), which must outlive the queue.
  void countChangesOn(ChangeSignal& signal);

  SaveState state() const;
  // Answers as soon as the state differs from `after`, or with the current
  // state once `timeout` has passed or the queue is shutting down.
  SaveState waitForChange(const SaveState& after, std::chrono::milliseconds timeout);

  // Work outside the queue (a recording block) that the save indicator must
  // still count as pending while it runs.
  class PendingScope {
   public:
    explicit PendingScope(WriteQueue& queue);
    ~PendingScope();
    PendingScope(const PendingScope&) = delete;
    PendingScope& operator=(const PendingScope&) = delete;

   private:
    WriteQueue& queue_;
  };

 private:
  void run();
  // Whether the head of the queue is a held write that may still wait.
  // Called with the mutex held.
  bool headMayWait() const;
  std::shared_ptr<Ticket> lastQueued() const;
  // The state's error from the two sources; the queue's comes first, as the
  // database copy is the durable one. Called with the mutex held.
  void refreshError();
  // Wakes everyone who follows the state: the queue's own waiters and the
  // pages' live links. Called without the mutex held.
  void announce();

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::shared_ptr<Ticket>> queue_;
  std::shared_ptr<Ticket> last_;
  SaveState state_;
  std::optional<std::string> queueError_;
  std::optional<std::string> journalError_;
  bool stopping_ = false;
  bool waitersReleased_ = false;
  // Callers waiting for a ticket; while any does, no held write waits.
  int waitingCallers_ = 0;
  std::atomic<ChangeSignal*> signal_ = nullptr;
  std::thread writer_;
};

}  // namespace tavrin::store
