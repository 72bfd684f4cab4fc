#include "core/store/local_store.hpp"

#include <unordered_set>
#include <vector>

#include "core/common/json_reader.hpp"
#include "core/media/stored_media.hpp"
#include "core/store/random_id.hpp"

namespace tavrin::store {

namespace {

Result<Json> parseStored(std::string_view text) {
  Result<Json> parsed = readJson(text);
  if (!parsed.ok()) return Failure::error("A stored record is damaged: " + parsed.failure().message);
  return parsed;
}

// Every "asset:" reference anywhere inside a value, object keys excepted.
void collectAssetIds(const Json& value, std::unordered_set<std::string>& ids) {
  if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    if (isAssetRef(text)) ids.emplace(assetId(text));
    return;
  }
  // Iterating an object yields its member values, which is why keys are not examined; numbers,
  // booleans and null end the recursion.
  if (value.is_array() || value.is_object())
    for (const Json& element : value) collectAssetIds(element, ids);
}

// A record whose text holds no "asset:" refers to no medium, damaged or
// not, and need not be parsed: most records (history entries of tests
// without media, settings) are passed over at the cost of one search. A
// "\u" escape could spell the prefix in another way, so such a text is
// parsed as well.
bool mayReferToMedia(std::string_view text) {
  return text.find("asset:") != std::string_view::npos || text.find("\\u") != std::string_view::npos;
}

// Names as Journal takes them, without its key prefix. The sweep looks at these entries only, so a
// newly journalled record that can refer to media has to be added here.
const char* const kJournalledRecords[] = {"borvan.session", "work.session"};

}  // namespace

Result<Unit> LocalStore::writeRecordText(const std::string& key, const std::string& text) {
  Connection* db = TAVRIN_TRY(database_.connection());
  return db->transaction(Durability::Normal, [&]() -> Result<Unit> {
    // The Query ends with the body, so its statement is reset before the transaction commits.
    Query query = TAVRIN_TRY(db->query("INSERT OR REPLACE INTO records (key, value) VALUES (?1, ?2)"));
    return query.bind(1, key).bind(2, text).run();
  });
}

Result<Unit> LocalStore::writeRecordTexts(const std::vector<RecordText>& records) {
  Connection* db = TAVRIN_TRY(database_.connection());
  return db->transaction(Durability::Normal, [&]() -> Result<Unit> {
    Query query = TAVRIN_TRY(db->query("INSERT OR REPLACE INTO records (key, value) VALUES (?1, ?2)"));
    for (const RecordText& record : records) {
      TAVRIN_TRY(query.bind(1, record.key).bind(2, record.text).run());
      query.reset();
    }
    return Unit{};
  });
}

std::shared_ptr<WriteQueue::Ticket> LocalStore::queueRecordWrite(const std::string& key, std::string text,
                                                                 bool replacing) {
  WriteQueue::Write write = [this, key, text = std::move(text)] { return writeRecordText(key, text); };
  if (replacing) return queue_.enqueueReplacing(queueKey(key), std::move(write));
  return queue_.enqueue(queueKey(key), std::move(write));
}

void LocalStore::putRecordTextHeld(const std::string& key, std::string text, std::chrono::milliseconds hold,
                                   std::function<void()> first) {
  // The same replacement key as putRecordTextInBackground: either kind of
  // copy replaces the other while it waits.
  queue_.enqueueHeld(
      queueKey(key),
      [this, key, text = std::move(text), first = std::move(first)] {
        first();
        return writeRecordText(key, text);
      },
      hold);
}

Result<Unit> LocalStore::putRecord(const std::string& key, const Json& value) {
  return queue_.writeAndWait(queueKey(key), [this, key, text = jsonText(value)] { return writeRecordText(key, text); });
}

Result<Unit> LocalStore::putRecordTexts(std::vector<RecordText> records) {
  std::string key = records.empty() ? std::string() : records.front().key;
  return queue_.writeAndWait(queueKey(key), [this, records = std::move(records)] { return writeRecordTexts(records); });
}

void LocalStore::putRecordInBackground(const std::string& key, const Json& value) {
  // The value is turned into text here, on the caller's thread, so later changes to it do not
  // reach the queued write. The ticket is dropped, and with it the outcome.
  queueRecordWrite(key, jsonText(value));
}

void LocalStore::putRecordTextInBackground(const std::string& key, std::string text) {
  queueRecordWrite(key, std::move(text), true);
}

Result<std::optional<Json>> LocalStore::getRecord(const std::string& key) {
  queue_.waitForEarlierWrites();
  Connection* db = TAVRIN_TRY(database_.connection());
  return db->read([&]() -> Result<std::optional<Json>> {
    Query query = TAVRIN_TRY(db->query("SELECT value FROM records WHERE key = ?1"));
    query.bind(1, key);
    if (!TAVRIN_TRY(query.step())) return std::optional<Json>();
    return std::optional<Json>(TAVRIN_TRY(parseStored(query.blobView(0))));
  });
}

Result<Json> LocalStore::listRecords(const std::string& prefix) {
  Connection* db = TAVRIN_TRY(database_.connection());
  return db->read([&]() -> Result<Json> {
    // Keys compare byte by byte, so every key with the prefix sorts at or
    // after it and the run of matches ends at the first key without it.
    Query query = TAVRIN_TRY(db->query("SELECT key, value FROM records WHERE key >= ?1 ORDER BY key"));
    query.bind(1, prefix);
    Json values = Json::array();
    while (TAVRIN_TRY(query.step())) {
      if (!query.text(0).starts_with(prefix)) break;
      values.push_back(TAVRIN_TRY(parseStored(query.blobView(1))));
    }
    return values;
  });
}

Result<std::vector<LocalStore::RecordText>> LocalStore::listRecordTexts(const std::string& prefix) {
  Connection* db = TAVRIN_TRY(database_.connection());
  return db->read([&]() -> Result<std::vector<RecordText>> {
    Query query = TAVRIN_TRY(db->query("SELECT key, value FROM records WHERE key >= ?1 ORDER BY key"));
    query.bind(1, prefix);
    std::vector<RecordText> records;
    while (TAVRIN_TRY(query.step())) {
      std::string key = query.text(0);
      if (!key.starts_with(prefix)) break;
      records.push_back(RecordText{std::move(key), query.text(1)});
    }
    return records;
  });
}

Result<Unit> LocalStore::eachRecordText(const std::string& prefix, const EachRecord& each) {
  Connection* db = TAVRIN_TRY(database_.connection());
  return db->read([&]() -> Result<Unit> {
    Query query = TAVRIN_TRY(db->query("SELECT key, value FROM records WHERE key >= ?1 ORDER BY key"));
    query.bind(1, prefix);
    while (TAVRIN_TRY(query.step())) {
      std::string_view key = query.blobView(0);
      if (!key.starts_with(prefix)) break;
      TAVRIN_TRY(each(key, query.blobView(1)));
    }
    return Unit{};
  });
}

Result<Connection::ChangeCount> LocalStore::changesMade() {
  Connection* db = TAVRIN_TRY(database_.connection());
  return db->changesMade();
}

Result<std::string> LocalStore::putAsset(std::string bytes, const std::string& type, const std::string& id,
                                         std::string_view name) {
  MediaBlob medium = TAVRIN_TRY(media::storableMedia(MediaBlob{std::move(bytes), type}, name));
  Connection* db = TAVRIN_TRY(database_.connection());
  std::string entry = id.empty() ? randomUuid() : id;
  // Noted before it is written: a sweep that finds the medium stored also
  // finds it noted.
  {
    std::lock_guard lock(pageMediaMutex_);
    if (pageBegun_) pageMedia_.insert(entry);
  }
  TAVRIN_TRY(db->transaction(Durability::Normal, [&]() -> Result<Unit> {
    Query query = TAVRIN_TRY(db->query("INSERT OR REPLACE INTO assets (id, type, bytes) VALUES (?1, ?2, ?3)"));
    return query.bind(1, entry).bind(2, medium.type).bindBlob(3, medium.bytes).run();
  }));
  return std::string(kAssetPrefix) + entry;
}

Result<MediaBlob> LocalStore::getAssetBlob(const std::string& ref) {
  if (isRecordingRef(ref)) return recordings_.assembleRecording(std::string(recordingId(ref)));
  Connection* db = TAVRIN_TRY(database_.connection());
  MediaBlob stored = TAVRIN_TRY(db->read([&]() -> Result<MediaBlob> {
    Query query = TAVRIN_TRY(db->query("SELECT bytes, type FROM assets WHERE id = ?1"));
    query.bind(1, assetId(ref));
    if (!TAVRIN_TRY(query.step())) return Failure::error("Missing local file: " + ref);
    return MediaBlob{query.blob(0), query.text(1)};
  }));
  // Judged outside the read, so that drawing an SVG an earlier version
  // stored holds no snapshot of the database.
  return media::answerableMedia(std::move(stored));
}

Result<bool> LocalStore::hasAsset(const std::string& ref) {
  Connection* db = TAVRIN_TRY(database_.connection());
  return db->read([&]() -> Result<bool> {
    Query query = TAVRIN_TRY(db->query("SELECT 1 FROM assets WHERE id = ?1"));
    query.bind(1, assetId(ref));
    return query.step();
  });
}

Result<Unit> LocalStore::deleteAsset(const std::string& ref) {
  if (isRecordingRef(ref)) return recordings_.deleteRecording(std::string(recordingId(ref)));
  Connection* db = TAVRIN_TRY(database_.connection());
  return db->transaction(Durability::Normal, [&]() -> Result<Unit> {
    Query query = TAVRIN_TRY(db->query("DELETE FROM assets WHERE id = ?1"));
    // A DELETE that matches no row is no error in SQLite, so deleting an asset that is already
    // gone succeeds.
    return query.bind(1, assetId(ref)).run();
  });
}

void LocalStore::pageBegins() {
  std::lock_guard lock(pageMediaMutex_);
  pageBegun_ = true;
  pageMedia_.clear();
}

Result<int> LocalStore::sweepUnreferencedAssets() {
  TAVRIN_TRY(flushWrites());
  Connection* db = TAVRIN_TRY(database_.connection());

  std::unordered_set<std::string> referenced;
  std::vector<std::optional<std::string>> journalled;
  // A damaged journal entry may be the only copy of a session that refers to
  // media; nothing is deleted until it has been dealt with. A journal that
  // cannot be read at all may hold such references too.
  for (const char* name : kJournalledRecords) {
    Result<std::optional<std::string>> read = journal_.rawText(name);
    if (!read.ok())
      return Failure::error("Unused media were not removed: the journal could not be read (" + read.failure().kind +
                            ": " + read.failure().message + ").");
    journalled.push_back(read.value());
    const std::optional<std::string>& text = read.value();
    if (!text) continue;
    Result<Json> entry = readJson(*text);
    if (!entry.ok()) return 0;
    collectAssetIds(entry.value(), referenced);
  }

  // Every medium left by the last sweep was referenced then; with nothing
  // stored and nothing journalled changed since, each still is. Each page
  // of the interface sweeps as it starts, so this spares reading every
  // record on every change of screen.
  Connection::ChangeCount before = TAVRIN_TRY(db->changesMade());
  if (lastSweep_ && lastSweep_->changes == before && lastSweep_->journalled == journalled) return 0;

  // A medium spared for the current page is not referenced: the next sweep
  // must look again, whatever has changed.
  bool sparedAny = false;
  Result<int> swept = db->transaction(Durability::Normal, [&]() -> Result<int> {
    Query records = TAVRIN_TRY(db->query("SELECT value FROM records"));
    while (TAVRIN_TRY(records.step())) {
      // Looked at where SQLite holds it: most records are passed over
      // without a copy.
      std::string_view text = records.blobView(0);
      if (mayReferToMedia(text)) collectAssetIds(TAVRIN_TRY(parseStored(text)), referenced);
    }

    std::unordered_set<std::string> pageMedia;
    {
      std::lock_guard lock(pageMediaMutex_);
      pageMedia = pageMedia_;
    }
    std::vector<std::string> unreferenced;
    Query assets = TAVRIN_TRY(db->query("SELECT id FROM assets"));
    while (TAVRIN_TRY(assets.step())) {
      std::string id = assets.text(0);
      if (referenced.contains(id)) continue;
      if (pageMedia.contains(id)) {
        sparedAny = true;
        continue;
      }
      unreferenced.push_back(std::move(id));
    }

    Query remove = TAVRIN_TRY(db->query("DELETE FROM assets WHERE id = ?1"));
    for (const std::string& id : unreferenced) {
      TAVRIN_TRY(remove.bind(1, id).run());
      remove.reset();
    }
    return static_cast<int>(unreferenced.size());
  });
  if (swept.ok() && !sparedAny) lastSweep_ = SweepState{TAVRIN_TRY(db->changesMade()), std::move(journalled)};
  if (sparedAny) lastSweep_.reset();
  return swept;
}

}  // namespace tavrin::store
