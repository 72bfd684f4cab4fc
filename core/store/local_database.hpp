#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/common/result.hpp"
#include "core/store/connection.hpp"

namespace tavrin::store {

// The one handle on "borvan-local-v2" for the life of the engine. The outcome
// of opening is kept either way: when the file cannot be opened or upgraded,
// every later operation fails with that same error, instead of retrying
// against a file that is in an unknown state.
class LocalDatabase {
 public:
  LocalDatabase(const std::filesystem::path& file, const std::string& vfs);

  Result<Connection*> connection();

 private:
  std::unique_ptr<Connection> connection_;
  std::optional<Failure> openFailure_;
};

}  // namespace tavrin::store
