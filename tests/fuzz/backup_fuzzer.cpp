// Files offered to "Restore from backup…". Each is checked and staged in a
// data folder of its own: a refusal is one of the restore's messages and
// leaves no staging behind; a staged restore is a local database of the
// current version and a preference store, both intact, whose documents are
// then read as the engine reads them: any refusal names the backup as damaged.
#include <sqlite3.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/store/backup_reader.hpp"
#include "core/stored_documents.hpp"
#include "tests/fuzz/fuzz_check.hpp"

using namespace tavrin;

namespace {

// A folder of this run's in the fuzzer's working folder (the fuzz build's),
// which holds whatever a run leaves behind.
const std::filesystem::path& scratch() {
  static const std::filesystem::path folder = [] {
    std::filesystem::path made = std::filesystem::current_path() / ("backup-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(made);
    return made;
  }();
  return folder;
}

std::string verdictOf(const std::filesystem::path& file, const char* query) {
  sqlite3* db = nullptr;
  std::string verdict;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* row = nullptr;
    if (sqlite3_prepare_v2(db, query, -1, &row, nullptr) == SQLITE_OK && sqlite3_step(row) == SQLITE_ROW)
      verdict = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
    sqlite3_finalize(row);
  }
  sqlite3_close(db);
  return verdict;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::filesystem::path input = scratch() / "offered.sqlite";
  std::filesystem::path dataFolder = scratch() / "data";
  std::filesystem::remove_all(dataFolder);
  std::filesystem::create_directory(dataFolder);
  std::ofstream(input, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  Result<Unit> checked = store::checkBackup(input, "offered.sqlite");
  Result<store::StagedRestore> staged = store::stageRestore(input, "offered.sqlite", dataFolder);
  if (!staged.ok()) {
    const std::string& message = staged.failure().message;
    FUZZ_CHECK(message.size() > 22 && message.ends_with(" Nothing was restored."));
    FUZZ_CHECK(!std::filesystem::exists(store::restoreStagingFolder(dataFolder)));
    return 0;
  }
  // What passes the staged check passed the check of the file itself.
  FUZZ_CHECK(checked.ok());
  FUZZ_CHECK(verdictOf(staged.value().database, "PRAGMA integrity_check") == "ok");
  FUZZ_CHECK(verdictOf(staged.value().database, "PRAGMA user_version") == "2");
  FUZZ_CHECK(verdictOf(staged.value().database, "SELECT count(*) FROM sqlite_schema WHERE name = 'tavrinBackup'") ==
             "0");
  FUZZ_CHECK(verdictOf(staged.value().preferences, "PRAGMA integrity_check") == "ok");
  Result<Unit> readable = checkStoredDocuments({staged.value().database, staged.value().preferences}, "offered.sqlite");
  if (!readable.ok()) {
    const std::string& message = readable.failure().message;
    FUZZ_CHECK(message.starts_with("The backup offered.sqlite is damaged ("));
    FUZZ_CHECK(message.ends_with("). Nothing was restored."));
    FUZZ_CHECK(message.find('\n') == std::string::npos);
  }
  return 0;
}
