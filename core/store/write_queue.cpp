#include "core/store/write_queue.hpp"

#include <algorithm>
#include <limits>

namespace tavrin::store {

namespace {

constexpr std::uint64_t kEveryKeptFailure = std::numeric_limits<std::uint64_t>::max();

}  // namespace

struct WriteQueue::Ticket {
  // None for a turn to write the kept failures again (a flush's, a drain's).
  Write write;
  // None for work run in turn, whose failure is only its caller's.
  std::string key;
  bool replaceable = false;
  bool answered = false;  // writeAndWait: a failure is the caller's, not kept
  // A held write does not start before this time unless hurried.
  std::chrono::steady_clock::time_point due;
  bool counted = true;  // counted in `pending`; a held write is not while it waits
  bool finished = false;
  std::optional<Failure> failure;
};

WriteQueue::WriteQueue(std::chrono::milliseconds retryInterval)
    : retryInterval_(retryInterval), writer_([this] { run(); }) {}

WriteQueue::~WriteQueue() {
  drain();
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  writer_.join();
}

std::shared_ptr<WriteQueue::Ticket> WriteQueue::push(std::shared_ptr<Ticket> ticket) {
  queue_.push_back(ticket);
  last_ = ticket;
  if (ticket->counted) ++underWay_;
  // An awaited write may fail without replacing anything: it supersedes
  // nothing until it has succeeded.
  if (!ticket->key.empty() && !ticket->answered) supersede(ticket->key);
  // Any write is "the next write" for the failures kept before it.
  if (ticket->write) {
    retryRequested_ = true;
    retryUpTo_ = nextVersion_;
  }
  refreshState();
  return ticket;
}

std::shared_ptr<WriteQueue::Ticket> WriteQueue::enqueue(const std::string& key, Write write) {
  auto ticket = std::make_shared<Ticket>();
  ticket->write = std::move(write);
  ticket->key = key;
  {
    std::lock_guard lock(mutex_);
    push(ticket);
  }
  announce();
  return ticket;
}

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
    // A ticket still in the queue has not started: the writer takes it out
    // first. The kept failure of its key was superseded when it was queued.
    if (!queue_.empty() && queue_.back()->replaceable && queue_.back()->key == key) {
      std::shared_ptr<Ticket>& waiting = queue_.back();
      waiting->write = std::move(write);
      // A stream of held copies keeps the first one's time; a copy without a
      // hold makes the write due now.
      waiting->due = std::min(waiting->due, due);
      if (!held && !waiting->counted) {
        waiting->counted = true;
        ++underWay_;
        refreshState();
      }
      announce();
      return waiting;
    }
    ticket->write = std::move(write);
    ticket->key = key;
    ticket->replaceable = true;
    ticket->due = due;
    ticket->counted = !held;
    push(ticket);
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

Result<Unit> WriteQueue::writeAndWait(const std::string& key, Write write) {
  auto ticket = std::make_shared<Ticket>();
  ticket->write = std::move(write);
  ticket->key = key;
  ticket->answered = true;
  {
    std::lock_guard lock(mutex_);
    push(ticket);
  }
  announce();
  return wait(ticket);
}

Result<Unit> WriteQueue::runInTurn(Write work) {
  auto ticket = std::make_shared<Ticket>();
  ticket->write = std::move(work);
  {
    std::lock_guard lock(mutex_);
    push(ticket);
  }
  announce();
  return wait(ticket);
}

void WriteQueue::storedInTurn(const std::string& key) {
  {
    std::lock_guard lock(mutex_);
    forget(key);
    refreshState();
  }
  announce();
}

void WriteQueue::waitForEarlierWrites() {
  std::shared_ptr<Ticket> last;
  {
    std::lock_guard lock(mutex_);
    last = last_;
  }
  // Writes finish in queue order, so the last one queued finishing means every
  // earlier one has too.
  if (last) (void)wait(last);
}

void WriteQueue::waitForATurn() {
  auto turn = std::make_shared<Ticket>();
  turn->counted = false;
  {
    std::lock_guard lock(mutex_);
    push(turn);
  }
  changed_.notify_all();
  (void)wait(turn);
}

Result<Unit> WriteQueue::flush() {
  waitForATurn();
  std::lock_guard lock(mutex_);
  for (const KeptFailure& kept : kept_)
    if (kept.retry || kept.awaitingNewer || kept.answered) return kept.failure;
  return Unit{};
}

void WriteQueue::drain() {
  waitForATurn();
  {
    std::lock_guard lock(mutex_);
    keeping_ = false;
    for (KeptFailure& kept : kept_) kept.retry.reset();
    refreshState();
  }
  announce();
}

void WriteQueue::reportOutcome(const std::string& key, const Result<Unit>& outcome, Write retry) {
  {
    std::lock_guard lock(mutex_);
    // Asked for before the report's own failure is kept: that value was
    // written just now, and only the older failures are due again.
    retryRequested_ = true;
    retryUpTo_ = nextVersion_;
    if (outcome.ok())
      forget(key);
    else
      keep(key, outcome.failure(), retry ? std::make_shared<const Write>(std::move(retry)) : nullptr, false);
    refreshState();
  }
  announce();
}

void WriteQueue::countChangesOn(ChangeSignal& signal) { signal_ = &signal; }

void WriteQueue::announce() {
  changed_.notify_all();
  if (ChangeSignal* signal = signal_) signal->notify();
}

SaveState WriteQueue::state() const {
  std::lock_guard lock(mutex_);
  return state_;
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
    ++queue_.underWay_;
    queue_.refreshState();
  }
  queue_.announce();
}

WriteQueue::PendingScope::~PendingScope() {
  {
    std::lock_guard lock(queue_.mutex_);
    --queue_.underWay_;
    queue_.refreshState();
  }
  queue_.announce();
}

WriteQueue::KeptFailure* WriteQueue::keptFor(const std::string& key) {
  auto found = std::find_if(kept_.begin(), kept_.end(), [&](const KeptFailure& kept) { return kept.key == key; });
  return found == kept_.end() ? nullptr : &*found;
}

bool WriteQueue::hasRetries() const {
  return std::any_of(kept_.begin(), kept_.end(), [](const KeptFailure& kept) { return kept.retry != nullptr; });
}

void WriteQueue::keep(const std::string& key, const Failure& failure, std::shared_ptr<const Write> retry,
                      bool awaitingNewer) {
  bool retriesStood = hasRetries();
  KeptFailure* kept = keptFor(key);
  if (!kept) kept = &kept_.emplace_back(KeptFailure{key});
  kept->version = ++nextVersion_;
  kept->retry = keeping_ ? std::move(retry) : nullptr;
  kept->awaitingNewer = awaitingNewer;
  kept->answered = false;
  kept->failure = failure;
  // The timer starts with the first failure that can be written again.
  if (!retriesStood && kept->retry) nextRetry_ = std::chrono::steady_clock::now() + retryInterval_;
}

void WriteQueue::forget(const std::string& key) {
  std::erase_if(kept_, [&](const KeptFailure& kept) { return kept.key == key; });
}

void WriteQueue::wroteSomething() {
  std::erase_if(kept_, [](const KeptFailure& kept) { return kept.answered; });
}

void WriteQueue::answer(const std::string& key, const Failure& failure) {
  if (KeptFailure* kept = keptFor(key)) {
    kept->failure = failure;
    return;
  }
  KeptFailure& added = kept_.emplace_back(KeptFailure{key});
  added.version = ++nextVersion_;
  added.answered = true;
  added.failure = failure;
}

void WriteQueue::supersede(const std::string& key) {
  KeptFailure* kept = keptFor(key);
  if (!kept) return;
  kept->version = ++nextVersion_;
  kept->retry.reset();
  kept->awaitingNewer = true;
}

void WriteQueue::refreshState() {
  state_.pending = underWay_ + static_cast<int>(std::count_if(kept_.begin(), kept_.end(), [](const KeptFailure& kept) {
                     return kept.retry != nullptr;
                   }));
  if (kept_.empty())
    state_.error.reset();
  else
    state_.error = saveFailedMessage(kept_.front().failure);
}

bool WriteQueue::headMayWait() const {
  return !stopping_ && waitingCallers_ == 0 && queue_.size() == 1 &&
         std::chrono::steady_clock::now() < queue_.front()->due;
}

bool WriteQueue::retryDue() {
  if (!hasRetries()) {
    retryRequested_ = false;
    return false;
  }
  return retryRequested_ || std::chrono::steady_clock::now() >= nextRetry_;
}

std::optional<std::chrono::steady_clock::time_point> WriteQueue::nextWake() const {
  std::optional<std::chrono::steady_clock::time_point> wake;
  if (!queue_.empty()) wake = queue_.front()->due;  // a held write that may still wait
  if (hasRetries()) wake = wake ? std::min(*wake, nextRetry_) : nextRetry_;
  return wake;
}

void WriteQueue::retryKeptFailures(Lock& lock, std::uint64_t upTo) {
  retryRequested_ = false;
  // Taken in their order; the list may change while a retry runs unlocked.
  std::vector<std::pair<std::string, std::uint64_t>> due;
  for (const KeptFailure& kept : kept_)
    if (kept.retry && kept.version <= upTo) due.emplace_back(kept.key, kept.version);
  for (const auto& [key, version] : due) {
    KeptFailure* kept = keptFor(key);
    if (!kept || kept->version != version || !kept->retry) continue;
    std::shared_ptr<const Write> retry = kept->retry;
    lock.unlock();
    Result<Unit> outcome = (*retry)();
    lock.lock();
    // A newer value of the key was written, reported or queued meanwhile: its
    // outcome decides. Only a success still counts, against a newer write
    // that is merely queued: the failure is over, and that write is pending.
    kept = keptFor(key);
    if (!kept) continue;
    if (kept->version != version) {
      if (!outcome.ok() || !kept->awaitingNewer) continue;
      forget(key);
      refreshState();
      announce();
      continue;
    }
    if (outcome.ok()) {
      forget(key);
      wroteSomething();
    } else {
      kept->failure = outcome.failure();
    }
    refreshState();
    announce();
  }
  if (upTo == kEveryKeptFailure) nextRetry_ = std::chrono::steady_clock::now() + retryInterval_;
}

void WriteQueue::runHead(Lock& lock) {
  std::shared_ptr<Ticket> ticket = queue_.front();
  queue_.pop_front();
  if (!ticket->write) {
    retryKeptFailures(lock, kEveryKeptFailure);
    ticket->finished = true;
    changed_.notify_all();
    return;
  }
  if (!ticket->counted) {
    ticket->counted = true;
    ++underWay_;
    refreshState();
    announce();
  }

  Write write = std::move(ticket->write);
  lock.unlock();
  Result<Unit> outcome = write();
  lock.lock();

  if (outcome.ok()) wroteSomething();
  if (!ticket->key.empty()) {
    if (outcome.ok()) {
      forget(ticket->key);
    } else if (ticket->answered) {
      answer(ticket->key, outcome.failure());
    } else {
      // A newer value already queued will be written anyway: this one is
      // not. An awaited one does not count, as it may fail without a trace.
      bool newerQueued = std::any_of(queue_.begin(), queue_.end(), [&](const std::shared_ptr<Ticket>& queued) {
        return queued->key == ticket->key && !queued->answered;
      });
      keep(ticket->key, outcome.failure(), newerQueued ? nullptr : std::make_shared<const Write>(std::move(write)),
           newerQueued);
    }
  }
  if (!outcome.ok()) ticket->failure = outcome.failure();
  ticket->finished = true;
  --underWay_;
  refreshState();
  announce();
}

void WriteQueue::run() {
  Lock lock(mutex_);
  for (;;) {
    if (retryDue()) {
      bool timed = std::chrono::steady_clock::now() >= nextRetry_;
      retryKeptFailures(lock, timed ? kEveryKeptFailure : retryUpTo_);
      continue;
    }
    if (!queue_.empty() && !headMayWait()) {
      runHead(lock);
      continue;
    }
    if (queue_.empty() && stopping_) return;
    if (std::optional<std::chrono::steady_clock::time_point> wake = nextWake())
      changed_.wait_until(lock, *wake);
    else
      changed_.wait(lock);
  }
}

}  // namespace tavrin::store
