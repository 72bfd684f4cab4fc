/*
 * Reads media from the assets table over a read-only SQLite connection that keeps one transaction
 * open until the reader is destroyed. A reference is first resolved to its row, which gives the
 * type and size; streaming then opens a blob handle on that row and hands out its bytes in pieces.
 * Each stream borrows the reader's connection.
 */
#include "core/store/asset_reader.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <climits>

#include "core/store/asset_ref.hpp"
#include "core/store/sqlite_failure.hpp"

namespace tavrin::store {

namespace {

// One stored medium read through SQLite's incremental blob reading, which
// follows the row's overflow pages as it goes instead of loading the value.
class BlobStream final : public ByteStream {
 public:
  BlobStream(sqlite3* db, sqlite3_blob* blob) : db_(db), blob_(blob), size_(sqlite3_blob_bytes(blob)) {}
  ~BlobStream() override { sqlite3_blob_close(blob_); }

  Result<std::size_t> read(char* into, std::size_t most) override {
    // SQLite refuses a read past the blob's end, so the count is cut to what is left: with size
    // 10, offset 8 and a request for 4 it is 2, and the next call returns 0, which marks the end.
    int count = static_cast<int>(std::min<std::size_t>(most, static_cast<std::size_t>(size_ - offset_)));
    if (count == 0) return std::size_t{0};
    if (int code = sqlite3_blob_read(blob_, into, count, offset_); code != SQLITE_OK) return sqliteFailure(db_, code);
    offset_ += count;
    return static_cast<std::size_t>(count);
  }

 private:
  sqlite3* db_;
  sqlite3_blob* blob_;
  int size_;
  int offset_ = 0;
};

}  // namespace

Result<std::unique_ptr<AssetReader>> AssetReader::open(const std::filesystem::path& databaseFile) {
  sqlite3* db = nullptr;
  int code = sqlite3_open_v2(databaseFile.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  if (code != SQLITE_OK) {
    // The failure is built before the close, because SQLite keeps the error message in the handle.
    Failure failure = sqliteFailure(db, code);
    sqlite3_close(db);
    return failure;
  }
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, 2000);
  // From here the reader owns the handle, so a failed BEGIN still closes it through the
  // destructor.
  auto reader = std::unique_ptr<AssetReader>(new AssetReader(db));
  // One read transaction for the reader's life: every medium comes from the
  // same snapshot, whatever the engine writes meanwhile.
  if (code = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr); code != SQLITE_OK) return sqliteFailure(db, code);
  return reader;
}

AssetReader::~AssetReader() {
  sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  // With a blob handle still open, this form of close puts off freeing the connection until that
  // handle is closed.
  sqlite3_close_v2(db_);
}

Result<AssetReader::Row> AssetReader::find(const std::string& ref) {
  sqlite3_stmt* statement = nullptr;
  int code =
      sqlite3_prepare_v2(db_, "SELECT rowid, type, length(bytes) FROM assets WHERE id = ?1", -1, &statement, nullptr);
  if (code != SQLITE_OK) return sqliteFailure(db_, code);
  std::string_view id = assetId(ref);
  sqlite3_bind_text(statement, 1, id.data(), static_cast<int>(id.size()), SQLITE_TRANSIENT);
  code = sqlite3_step(statement);
  // This answer stands when the query ends without a row; a row or an SQLite error replaces it.
  Result<Row> found = Failure::error("Missing local file: " + ref);
  if (code == SQLITE_ROW) {
    const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
    // The type is copied into a string here, as SQLite's pointer does not outlast the finalize
    // below.
    found = Row{sqlite3_column_int64(statement, 0),
                MediaInfo{type != nullptr ? type : "", static_cast<std::uint64_t>(sqlite3_column_int64(statement, 2))}};
  } else if (code != SQLITE_DONE) {
    found = sqliteFailure(db_, code);
  }
  sqlite3_finalize(statement);
  return found;
}

Result<MediaInfo> AssetReader::describe(const std::string& ref) {
  if (!isAssetRef(ref)) return Failure::error("Missing local file: " + ref);
  return TAVRIN_TRY(find(ref)).info;
}

Result<std::unique_ptr<ByteStream>> AssetReader::stream(const std::string& ref) {
  // assetId returns a reference without the prefix unchanged, so without this test "recording:7"
  // would be looked up as an id.
  if (!isAssetRef(ref)) return Failure::error("Missing local file: " + ref);
  Row row = TAVRIN_TRY(find(ref));
  sqlite3_blob* blob = nullptr;
  if (int code = sqlite3_blob_open(db_, "main", "assets", "bytes", row.rowid, 0, &blob); code != SQLITE_OK) {
    sqlite3_blob_close(blob);
    return sqliteFailure(db_, code);
  }
  return std::unique_ptr<ByteStream>(new BlobStream(db_, blob));
}

}  // namespace tavrin::store
