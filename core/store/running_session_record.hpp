#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "core/common/json.hpp"
#include "core/common/result.hpp"
#include "core/store/journal.hpp"
#include "core/store/local_store.hpp"

namespace tavrin::store {

// The record of a running session ("borvan.session", "work.session"), kept
// with the journal discipline: every change goes synchronously to the journal
// first and is then queued to the database, so a change whose call returned
// survives a crash even when its database write had not landed. On load the
// journal wins over the database copy.
class RunningSessionRecord {
 public:
  // The journal entry and the record share one name.
  RunningSessionRecord(LocalStore& store, Journal& journal, std::string name,
                       std::chrono::milliseconds frequentHold = kHold)
      : store_(store), journal_(journal), name_(std::move(name)), frequentHold_(frequentHold) {}

  // Journal, then the queued write. A failure of either shows in the save
  // state; the change still goes to the database, which is the durable copy.
  void save(const Json& session);
  // The same with the session's JSON text, for a caller that needs the text too.
  void saveText(std::string text);
  // A change made several times a second (the playback position): both
  // copies are written together from the queue, at most once per hold
  // (`kHold` unless the engine was given another), the newest copy each
  // time. A crash loses at most that much of it.
  void saveSoon(const Json& session);
  // `save` with the database write awaited.
  Result<Unit> saveNow(const Json& session);
  // The journal's copy when it has one, else the database's; null or nothing
  // when there is no running session. A journal that cannot be read leaves
  // the database's copy (and the failure in the save state).
  Result<std::optional<Json>> load();
  // The end of a session: the database copy becomes null (awaited), then the
  // journal entry goes, so a crash between the two still finds the null. A
  // journal entry that could not be removed fails it: at the next start the
  // journal's copy would win and bring the session back.
  Result<Unit> clear();
  // The same without waiting: the null is queued and the journal entry
  // removed at once; a failure shows in the save state.
  void discard();

  static constexpr std::chrono::milliseconds kHold{1000};

  const std::string& name() const { return name_; }

 private:
  LocalStore& store_;
  Journal& journal_;
  std::string name_;
  std::chrono::milliseconds frequentHold_;

  // Journal writes are numbered in the order the changes were made; a
  // write made later from the queue (saveSoon) is dropped when a newer one,
  // or the removal, has already reached the journal. The journal's copy
  // wins at load, so it must never go back to an older session.
  std::mutex journalMutex_;
  std::uint64_t lastChange_ = 0;
  std::uint64_t journalled_ = 0;
  // Callers hold journalMutex_.
  std::uint64_t nextChange() { return ++lastChange_; }
};

}  // namespace tavrin::store
