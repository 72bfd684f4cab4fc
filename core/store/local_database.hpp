#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/common/result.hpp"
#include "core/store/checkpointer.hpp"
#include "core/store/connection.hpp"

namespace tavrin::store {

// The one handle on "borvan-local-v2" for the life of the engine. The outcome
// of opening is kept either way: when the file cannot be opened or upgraded,
// every later operation fails with that same error, instead of retrying
// against a file that is in an unknown state.
//
// Its checkpoints run on a thread of their own, as the preference store's
// do: a recording block's strict commit waits for its own fsync of the log,
// never for a checkpoint's copy of the log and fsync of the file.
class LocalDatabase {
 public:
  LocalDatabase(const std::filesystem::path& file, const std::string& vfs);
  ~LocalDatabase();

  Result<Connection*> connection();
  // Null when the database could not be opened.
  const Checkpointer* checkpointer() const { return checkpointer_.get(); }

 private:
  std::unique_ptr<Connection> connection_;
  std::optional<Failure> openFailure_;
  std::unique_ptr<Checkpointer> checkpointer_;
};

}  // namespace tavrin::store
