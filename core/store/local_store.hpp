#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/common/json.hpp"
#include "core/common/result.hpp"
#include "core/store/asset_ref.hpp"
#include "core/store/journal.hpp"
#include "core/store/local_database.hpp"
#include "core/store/recording_store.hpp"
#include "core/store/save_state.hpp"
#include "core/store/store_transaction.hpp"
#include "core/store/write_queue.hpp"

namespace tavrin::store {

// Records and media of the local database. Record writes go through the one
// ordered queue; media writes are each their own transaction.
class LocalStore {
 public:
  // A key with the JSON text of its value, unparsed.
  struct RecordText {
    std::string key;
    std::string text;
  };

  LocalStore(LocalDatabase& database, WriteQueue& queue, Journal& journal, RecordingStore& recordings)
      : database_(database), queue_(queue), journal_(journal), recordings_(recordings) {}

  // Queued; completes when the value is stored, fails when the write fails.
  // The failure is the caller's: the value is not written again
  // (WriteQueue::writeAndWait).
  Result<Unit> putRecord(const std::string& key, const Json& value);
  // The same for records that must land together (a package and what is
  // kept beside it), in one transaction; the queue knows the write by the
  // first record's key.
  Result<Unit> putRecordTexts(std::vector<RecordText> records);
  // Queued; a failure shows only in the save state, and the value is kept and
  // written again until it is stored.
  void putRecordInBackground(const std::string& key, const Json& value);
  // The same for a value already serialised by the caller, who needs its
  // text for the journal too. A newer copy replaces one of the same record
  // that is still waiting in the queue.
  void putRecordTextInBackground(const std::string& key, std::string text);
  // The same for a record that changes several times a second: the write
  // waits up to `hold` for newer copies (WriteQueue::enqueueHeld). `first`
  // runs on the queue's thread just before the record is written.
  void putRecordTextHeld(const std::string& key, std::string text, std::chrono::milliseconds hold,
                         std::function<void()> first);
  // Sees every write queued before it, whatever their outcome.
  Result<std::optional<Json>> getRecord(const std::string& key);
  // Values of the keys that begin with `prefix`, in ascending key order.
  Result<Json> listRecords(const std::string& prefix);
  // The same as stored: each key with the JSON text of its value, unparsed.
  Result<std::vector<RecordText>> listRecordTexts(const std::string& prefix);
  // The same one record at a time, in one snapshot, where SQLite holds each
  // text: a listing of any size holds one record in memory, not all of them.
  // The views are valid only during the call; a failure of `each` ends the
  // reading and is the answer.
  using EachRecord = std::function<Result<Unit>(std::string_view key, std::string_view text)>;
  Result<Unit> eachRecordText(const std::string& prefix, const EachRecord& each);
  // A count that moves whenever anything stored changes (Connection::changesMade);
  // what was read under one value is still true while it stays.
  Result<Connection::ChangeCount> changesMade();
  Result<Unit> flushWrites() { return queue_.flush(); }
  SaveState saveState() const { return queue_.state(); }

  // An empty `id` stands for a new random one. Returns the AssetRef. The
  // medium is stored as media::storableMedia keeps it (an SVG as the PNG
  // drawn from it, an unknown type as plain bytes), or refused naming the
  // file `name`.
  Result<std::string> putAsset(std::string bytes, const std::string& type, const std::string& id,
                               std::string_view name = "The file");
  // A stored medium as media::answerableMedia hands it out: whatever an
  // earlier version stored, nothing that could run as a page.
  Result<MediaBlob> getAssetBlob(const std::string& ref);
  // Whether an "asset:" reference is stored, without reading its bytes.
  Result<bool> hasAsset(const std::string& ref);
  Result<Unit> deleteAsset(const std::string& ref);
  // Deletes every media entry no record or journal entry refers to, except
  // those the page now working on the data stored (putAsset since
  // pageBegins): a page stores a medium before the record that names it, and
  // its sweep may run in between. The next page's sweep removes them when
  // nothing names them by then.
  Result<int> sweepUnreferencedAssets();
  // A new page of the interface holds the data from now on.
  void pageBegins();

  // Runs `body` in one read-write transaction over records and media, in its
  // turn on the queue's thread (WriteQueue::runInTurn): committed when the
  // body succeeds, rolled back when it or the commit fails, so either every
  // change lands or none does. It follows every write queued before it, and a
  // record it stores ends that record's kept failure, which must never be
  // written over it later. Its own failure is only its caller's.
  template <typename Body>
  auto transaction(Body&& body) -> decltype(body(std::declval<StoreTransaction&>()));

 private:
  // What the last completed sweep saw: the store's change count after it and
  // the journal's texts.
  struct SweepState {
    Connection::ChangeCount changes;
    std::vector<std::optional<std::string>> journalled;
  };

  // The write queue's key for the record `key`.
  static std::string queueKey(const std::string& key) { return "record:" + key; }
  std::shared_ptr<WriteQueue::Ticket> queueRecordWrite(const std::string& key, std::string text,
                                                       bool replacing = false);
  Result<Unit> writeRecordText(const std::string& key, const std::string& text);
  Result<Unit> writeRecordTexts(const std::vector<RecordText>& records);

  LocalDatabase& database_;
  WriteQueue& queue_;
  Journal& journal_;
  RecordingStore& recordings_;
  std::optional<SweepState> lastSweep_;
  // The media the current page stored, once a page has begun.
  std::mutex pageMediaMutex_;
  bool pageBegun_ = false;
  std::unordered_set<std::string> pageMedia_;
};

template <typename Body>
auto LocalStore::transaction(Body&& body) -> decltype(body(std::declval<StoreTransaction&>())) {
  using Outcome = decltype(body(std::declval<StoreTransaction&>()));
  std::optional<Outcome> outcome;
  (void)queue_.runInTurn([&]() -> Result<Unit> {
    Result<Connection*> db = database_.connection();
    if (!db.ok()) {
      outcome.emplace(db.failure());
      return db.failure();
    }
    std::vector<std::string> written;
    outcome.emplace(db.value()->transaction(Durability::Normal, [&] {
      StoreTransaction changes(*db.value());
      Outcome result = body(changes);
      written = changes.writtenKeys();
      return result;
    }));
    if (!outcome->ok()) return outcome->failure();
    for (const std::string& key : written) queue_.storedInTurn(queueKey(key));
    return Unit{};
  });
  return std::move(*outcome);
}

}  // namespace tavrin::store
