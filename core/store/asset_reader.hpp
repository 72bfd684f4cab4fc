#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "core/common/byte_stream.hpp"
#include "core/common/result.hpp"

struct sqlite3;

namespace tavrin::store {

// What is known of a stored medium without reading its bytes.
struct MediaInfo {
  std::string type;
  std::uint64_t size = 0;
};

// Reads stored media a piece at a time through a read-only connection of its
// own. An export thus holds one piece in memory rather than a whole
// recording, reads every medium from one snapshot of the database, and never
// holds the engine's connection: queued writes go on beside it.
class AssetReader {
 public:
  static Result<std::unique_ptr<AssetReader>> open(const std::filesystem::path& databaseFile);
  ~AssetReader();
  AssetReader(const AssetReader&) = delete;
  AssetReader& operator=(const AssetReader&) = delete;

  // The stored type and size of an "asset:" reference; "Missing local file:
  // <ref>" when the store holds none, as reading it whole would say.
  Result<MediaInfo> describe(const std::string& ref);
  // The bytes of the medium, valid while this reader lives.
  Result<std::unique_ptr<ByteStream>> stream(const std::string& ref);

 private:
  explicit AssetReader(sqlite3* db) : db_(db) {}
  struct Row {
    std::int64_t rowid = 0;
    MediaInfo info;
  };
  Result<Row> find(const std::string& ref);

  sqlite3* db_;
};

}  // namespace tavrin::store
