#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "api/dispatcher.hpp"
#include "core/engine.hpp"
#include "tests/support/exam_papers.hpp"
#include "tests/support/store_fixture.hpp"

namespace tavrin::testing {

// An engine on a private data folder with a hand-moved clock, and the
// dispatcher in front of it: the exam store is driven exactly as the
// interface drives it, and reopening the folder is a restart.
class ExamFixture : public StoreFixture {
 protected:
  ExamFixture() { handMovedClock_ = true; }

  // A restart: a new engine on the same folder, loaded as the start-up guard loads it.
  Answer restart() {
    open();
    return call("hydrateExamStore");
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
};

}  // namespace tavrin::testing
