#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/common/change_signal.hpp"
#include "core/common/result.hpp"
#include "core/store/save_state.hpp"

namespace tavrin::store {

// The one ordered queue of record writes. A background thread runs the writes
// strictly one at a time in the order they were queued; a failed write does
// not hold back the ones behind it.
//
// Every write names the value it stores (its key, "record:" + the record's
// key). When it fails, the queue keeps it as that key's failed value and
// writes it again until it is stored: before the next write that is queued,
// every `kRetryInterval` while failures stand, and on a flush. A newer write
// of the same key supersedes the kept one, which is then never written again.
// The save state shows a failure until every key's latest value is stored;
// a write of another key that succeeds clears nothing. Writes made beside the
// queue (the journal's) report their outcomes here and are kept the same way.
class WriteQueue {
 public:
  using Write = std::function<Result<Unit>()>;
  struct Ticket;

  static constexpr std::chrono::milliseconds kRetryInterval{2000};

  explicit WriteQueue(std::chrono::milliseconds retryInterval = kRetryInterval);
  // Drains (see drain), then stops the thread.
  ~WriteQueue();
  WriteQueue(const WriteQueue&) = delete;
  WriteQueue& operator=(const WriteQueue&) = delete;

  // Counts the write of `key` as pending at once and queues it.
  std::shared_ptr<Ticket> enqueue(const std::string& key, Write write);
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
  // Queues a write of `key` and waits for it. Its failure is the caller's
  // answer, and the operation that made it failed as a whole (a library save,
  // a submission), so it is not kept: written later it would make a failed
  // operation take effect after the fact. It shows in the save state, and
  // fails a flush, until a later write succeeds; a value of the key kept
  // from an earlier failure stays kept, as nothing has replaced it.
  Result<Unit> writeAndWait(const std::string& key, Write write);
  // Runs `work` on the writer thread in its turn and answers its outcome.
  // Nothing of it is kept: it is work whose caller holds what it tried to
  // store and is told at once (a transaction over records and media), and it
  // refers to the caller's own data, so it cannot run again later. It writes
  // in turn with the queued writes, so no kept value is written over it.
  Result<Unit> runInTurn(Write work);
  // Told from inside work run in turn: the value of `key` was stored there,
  // so a kept failure of that key is over and is never written again.
  void storedInTurn(const std::string& key);

  // Waits until every write queued before the call has finished, whatever its outcome.
  void waitForEarlierWrites();
  // Makes every waitForChange, now and later, answer at once: a front that is
  // shutting down must not wait out a waiter's time limit.
  void releaseWaiters();
  // Waits for every write queued before the call, then writes every kept
  // failure once more; fails with a kept failure while one still stands.
  Result<Unit> flush();
  // Runs every write still queued and writes every kept failure once more,
  // then lets the kept failures go, as their writes refer to the stores that
  // close next: what a caller was told is queued reaches the database before
  // the engine closes it, and a disk that stays full cannot hold it up.
  // Failures after it are shown but no longer kept.
  void drain();

  // The outcome of a write of `key` made beside the queue (the journal, on
  // the caller's thread). A failure keeps `retry`, which the writer thread
  // runs later as the queue's own kept writes; without one (a store that can
  // never take the value) the failure shows until the key's next success but
  // is neither written again nor counted as pending. A success clears the
  // key. Every report also counts as "the next write" for the kept failures.
  // The caller must keep a newer write of the key from being overwritten by
  // a `retry` that is already running (the journal numbers its writes).
  void reportOutcome(const std::string& key, const Result<Unit>& outcome, Write retry);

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
  // The latest failed value of one key.
  struct KeptFailure {
    std::string key;
    // Changes whenever the entry does, so a retry that ran meanwhile can tell
    // that its outcome no longer counts.
    std::uint64_t version = 0;
    // The write to run again; none once a newer write of the key is queued
    // (`awaitingNewer`), or when nothing could ever store the value.
    std::shared_ptr<const Write> retry;
    bool awaitingNewer = false;
    // An awaited write's failure (writeAndWait): nothing is owed for it.
    bool answered = false;
    Failure failure;
  };

  using Lock = std::unique_lock<std::mutex>;
  // All of these are called with the mutex held.
  std::shared_ptr<Ticket> push(std::shared_ptr<Ticket> ticket);
  void run();
  // Queues an empty turn of the writer's and waits until it has run: every
  // write queued before it, and every kept failure due, has been tried.
  void waitForATurn();
  void runHead(Lock& lock);
  // Writes again every kept failure whose entry is at most `upTo` old.
  void retryKeptFailures(Lock& lock, std::uint64_t upTo);
  // Whether the head of the queue is a held write that may still wait.
  bool headMayWait() const;
  bool retryDue();
  std::optional<std::chrono::steady_clock::time_point> nextWake() const;
  bool hasRetries() const;
  KeptFailure* keptFor(const std::string& key);
  void keep(const std::string& key, const Failure& failure, std::shared_ptr<const Write> retry, bool awaitingNewer);
  void forget(const std::string& key);
  // A write succeeded: the awaited failures, for which nothing is owed, go.
  void wroteSomething();
  // An awaited write of `key` failed (writeAndWait).
  void answer(const std::string& key, const Failure& failure);
  // A newer value of `key` is queued: its kept one must not be written again.
  void supersede(const std::string& key);
  // `pending` and `error` from the writes under way and the kept failures.
  void refreshState();
  // Wakes everyone who follows the state: the queue's own waiters (the
  // writer among them) and the pages' live links.
  void announce();

  const std::chrono::milliseconds retryInterval_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::shared_ptr<Ticket>> queue_;
  std::shared_ptr<Ticket> last_;
  SaveState state_;
  // Writes queued or running that count as pending, and pending scopes.
  int underWay_ = 0;
  // In the order each key first failed; the save state shows the first.
  std::vector<KeptFailure> kept_;
  std::uint64_t nextVersion_ = 0;
  // Set by a write queued or reported: the failures kept before it (with a
  // version up to `retryUpTo_`) are due again.
  bool retryRequested_ = false;
  std::uint64_t retryUpTo_ = 0;
  std::chrono::steady_clock::time_point nextRetry_;
  bool keeping_ = true;  // false once drained
  bool stopping_ = false;
  bool waitersReleased_ = false;
  // Callers waiting for a ticket; while any does, no held write waits.
  int waitingCallers_ = 0;
  std::atomic<ChangeSignal*> signal_ = nullptr;
  std::thread writer_;
};

}  // namespace tavrin::store
