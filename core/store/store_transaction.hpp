#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/json.hpp"
#include "core/common/result.hpp"
#include "core/store/asset_ref.hpp"
#include "core/store/connection.hpp"

namespace tavrin::store {

// Reads and writes of records and media inside one open transaction, for the
// changes that must land together or not at all (a package with its media,
// the one-time library clean-up). Only LocalStore::transaction makes one, and
// it is valid only inside the body it is handed to.
class StoreTransaction {
 public:
  explicit StoreTransaction(Connection& db) : db_(db) {}

  Result<std::optional<Json>> getRecord(const std::string& key);
  Result<bool> hasRecord(const std::string& key);
  Result<Unit> putRecord(const std::string& key, const Json& value);
  // The same for a value the caller has already written out as JSON text.
  Result<Unit> putRecordText(const std::string& key, std::string_view text);
  Result<Unit> deleteRecord(const std::string& key);
  // Stores the media under its identifier (the text after "asset:").
  Result<Unit> putAsset(std::string_view id, const MediaBlob& blob);

  // The records written or deleted so far, in that order.
  const std::vector<std::string>& writtenKeys() const { return written_; }

 private:
  Connection& db_;
  std::vector<std::string> written_;
};

}  // namespace tavrin::store
