#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <string>

#include "api/dispatcher.hpp"
#include "core/common/json_reader.hpp"
#include "core/engine.hpp"

namespace tavrin::testing {

// A fresh data folder under the system's temporary folder, removed afterwards.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavrin-store-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A clock the test moves by hand: the wall clock can be set anywhere, the
// monotonic timer only forward.
class ManualTime final : public store::TimeSource {
 public:
  int64_t wall = 1'700'000'000'000;
  int64_t monotonic = 5'000;
  int64_t wallMilliseconds() override { return wall; }
  int64_t monotonicMilliseconds() override { return monotonic; }
  void pass(int64_t ms) {
    wall += ms;
    monotonic += ms;
  }
};

// SQLite's own verdict on a database file, read through a connection of its own.
inline std::string integrityCheck(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_stmt* row = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &row, nullptr);
  std::string verdict =
      sqlite3_step(row) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(row, 0)) : "";
  sqlite3_finalize(row);
  sqlite3_close(db);
  return verdict;
}

// The answer of one call: the value on success, the error's kind and message otherwise.
struct Answer {
  int status = 0;
  Json value;
  std::string kind;
  std::string message;
  std::string body;
  std::string contentType;
  api::Headers headers;

  bool ok() const { return status == 200; }
  std::string error() const { return kind + ": " + message; }
};

inline Answer toAnswer(const api::Response& response) {
  Answer answer{response.status, nullptr, "", "", response.body, response.contentType, response.headers};
  if (response.contentType != "application/json") return answer;
  Json envelope = readJson(response.body).value();
  if (envelope.contains("value")) answer.value = envelope["value"];
  if (envelope.contains("error")) {
    answer.kind = envelope["error"]["kind"];
    answer.message = envelope["error"]["message"];
  }
  return answer;
}

// An engine on a private data folder and the dispatcher in front of it: the
// tests call the operations exactly as the interface does. Reopening the
// folder is a restart. A fixture that sets `handMovedClock_` gives the engine
// `time_` as its clock instead of the system's; `frequentSaveHold_` is how
// long a playback position waits to be stored.
class StoreFixture : public ::testing::Test {
 protected:
  void SetUp() override { open(); }

  void open() {
    dispatcher_.reset();
    engine_.reset();
    EngineSettings settings{handMovedClock_ ? &time_ : nullptr, faults_, frequentSaveHold_};
    settings.documentReaders = readerLimits_;
    engine_ = std::make_unique<Engine>(folder_.path(), settings);
    dispatcher_ = std::make_unique<api::Dispatcher>(*engine_);
  }
  void close() {
    dispatcher_.reset();
    engine_.reset();
  }

  Answer call(const std::string& operation, const Json& arguments = Json::object()) {
    return toAnswer(dispatcher_->handle(api::Request{operation, arguments.dump(), {}}));
  }
  Answer callRaw(const std::string& operation, std::string body, std::map<std::string, std::string> query) {
    return toAnswer(dispatcher_->handle(api::Request{operation, std::move(body), std::move(query)}));
  }
  Json value(const std::string& operation, const Json& arguments = Json::object()) {
    Answer answer = call(operation, arguments);
    EXPECT_TRUE(answer.ok()) << operation << ": " << answer.error();
    return answer.value;
  }

  // Holds the write queue's thread in a write of its own: returns once it is
  // held, and nothing queued after it is written until the returned promise
  // is set. For tests that must catch an operation waiting on the queue.
  std::promise<void> holdWriteQueue() {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    auto holding = std::make_shared<std::promise<void>>();
    std::future<void> held = holding->get_future();
    engine_->writeQueue().enqueue("record:test-hold", [holding, released]() -> Result<Unit> {
      holding->set_value();
      released.wait();
      return Unit{};
    });
    held.wait();
    return release;
  }

  // Runs SQL on the database file through a connection of its own, as a
  // damaged or older file would be prepared.
  void sql(const std::string& statements) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(Engine::databaseFile(folder_.path()).c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    int code = sqlite3_exec(db, statements.c_str(), nullptr, nullptr, &error);
    EXPECT_EQ(code, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
  }

  // One number read from the database file through a connection of its own.
  int64_t scalar(const std::string& query) {
    sqlite3* db = nullptr;
    sqlite3_open(Engine::databaseFile(folder_.path()).c_str(), &db);
    sqlite3_stmt* row = nullptr;
    sqlite3_prepare_v2(db, query.c_str(), -1, &row, nullptr);
    int64_t number = sqlite3_step(row) == SQLITE_ROW ? sqlite3_column_int64(row, 0) : -1;
    sqlite3_finalize(row);
    sqlite3_close(db);
    return number;
  }

  bool handMovedClock_ = false;
  std::chrono::milliseconds frequentSaveHold_ = store::RunningSessionRecord::kHold;
  // What a document may cost its reader process: tests lower the limits to meet a bomb quickly.
  import::ReaderLimits readerLimits_;
  // Declared before the engine, which reads it until it is gone.
  ManualTime time_;
  TempFolder folder_;
  std::shared_ptr<store::StorageFaults> faults_ = std::make_shared<store::StorageFaults>();
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<api::Dispatcher> dispatcher_;
};

}  // namespace tavrin::testing
