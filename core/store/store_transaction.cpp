/*
 * Reads and writes records and assets with one prepared statement per call on the transaction's
 * connection. Record values pass through as JSON text, and each successful record change adds its
 * key to written_.
 */
#include "core/store/store_transaction.hpp"

#include "core/common/json_reader.hpp"

namespace tavrin::store {

Result<std::optional<Json>> StoreTransaction::getRecord(const std::string& key) {
  Query query = TAVRIN_TRY(db_.query("SELECT value FROM records WHERE key = ?1"));
  query.bind(1, key);
  // No row gives an empty optional, which differs from a stored JSON null: that comes back as a
  // value.
  if (!TAVRIN_TRY(query.step())) return std::optional<Json>();
  Result<Json> parsed = readJson(query.text(0));
  if (!parsed.ok()) return Failure::error("A stored record is damaged: " + parsed.failure().message);
  return std::optional<Json>(std::move(parsed).value());
}

Result<bool> StoreTransaction::hasRecord(const std::string& key) {
  // The value is not parsed, so a record holding null, or even a damaged one, counts as present.
  Query query = TAVRIN_TRY(db_.query("SELECT 1 FROM records WHERE key = ?1"));
  query.bind(1, key);
  return query.step();
}

Result<Unit> StoreTransaction::putRecord(const std::string& key, const Json& value) {
  return putRecordText(key, jsonText(value));
}

Result<Unit> StoreTransaction::putRecordText(const std::string& key, std::string_view text) {
  Query query = TAVRIN_TRY(db_.query("INSERT OR REPLACE INTO records (key, value) VALUES (?1, ?2)"));
  TAVRIN_TRY(query.bind(1, key).bind(2, text).run());
  // Reached only when the statement succeeded, so a failed write leaves no key behind. A key
  // written twice is listed twice.
  written_.push_back(key);
  return Unit{};
}

Result<Unit> StoreTransaction::deleteRecord(const std::string& key) {
  Query query = TAVRIN_TRY(db_.query("DELETE FROM records WHERE key = ?1"));
  TAVRIN_TRY(query.bind(1, key).run());
  // Deleting a key that has no row is no error in SQL, and the key is listed all the same.
  written_.push_back(key);
  return Unit{};
}

Result<Unit> StoreTransaction::putAsset(std::string_view id, const MediaBlob& blob) {
  // Replaces an asset with the same id; unlike records, its id is not added to written_.
  Query query = TAVRIN_TRY(db_.query("INSERT OR REPLACE INTO assets (id, type, bytes) VALUES (?1, ?2, ?3)"));
  return query.bind(1, id).bind(2, blob.type).bindBlob(3, blob.bytes).run();
}

}  // namespace tavrin::store
