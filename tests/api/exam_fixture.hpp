#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "api/dispatcher.hpp"
#include "core/engine.hpp"
#include "tests/api/exam_papers.hpp"
#include "tests/core/store/store_fixture.hpp"

namespace tavrin::testing {

// An engine on a private data folder with a hand-moved clock, and the
// dispatcher in front of it: the exam store is driven exactly as the
// interface drives it, and reopening the folder is a restart.
class ExamFixture : public ::testing::Test {
 protected:
  void SetUp() override { open(); }

  void open() {
    close();
    engine_ = std::make_unique<Engine>(folder_.path(), EngineSettings{&time_, faults_});
    dispatcher_ = std::make_unique<api::Dispatcher>(*engine_);
  }
  void close() {
    dispatcher_.reset();
    engine_.reset();
  }
  // A restart: a new engine on the same folder, loaded as the start-up guard loads it.
  Answer restart() {
    open();
    return call("hydrateExamStore");
  }

  Answer call(const std::string& operation, const Json& arguments = Json::object()) {
    return toAnswer(dispatcher_->handle(api::Request{operation, arguments.dump(), {}}));
  }
  Json value(const std::string& operation, const Json& arguments = Json::object()) {
    Answer answer = call(operation, arguments);
    EXPECT_TRUE(answer.ok()) << operation << ": " << answer.error();
    return answer.value;
  }
  // The store state an operation left.
  Json state(const std::string& operation, const Json& arguments = Json::object()) {
    return value(operation, arguments)["state"];
  }
  Json session() { return state("exam.state")["session"]; }

  Json start(const Json& options = Json::object(), const Json& paper = readingPaper(), const Json& key = readingKey()) {
    return state("exam.start", {{"paper", paper}, {"key", key}, {"options", options}})["session"];
  }

  // What a restart would find.
  Json record(const std::string& key) { return value("getRecord", {{"key", key}}); }
  Json journal() { return value("readJournal", {{"name", "borvan.session"}}); }
  Json storedPreferences() {
    auto text = engine_->preferences().get("borvan.prefs");
    return text.ok() && text.value() ? Json::parse(*text.value()) : Json(nullptr);
  }

  ManualTime time_;
  TempFolder folder_;
  std::shared_ptr<store::StorageFaults> faults_ = std::make_shared<store::StorageFaults>();
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<api::Dispatcher> dispatcher_;
};

}  // namespace tavrin::testing
