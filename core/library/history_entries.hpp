#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/json.hpp"
#include "core/common/result.hpp"
#include "core/store/local_store.hpp"

namespace tavrin::library {

// Which test an entry belongs to, as the history and the notebook name it:
// the session's `book` ("Imported" when absent), `testNumber` (1) and
// `libraryId` ("legacy").
struct HistoryTestInfo {
  std::string book;
  std::int64_t test = 1;
  std::string libraryId;
};

// From an entry's `session` (Listening, Reading) or `work` (Writing, Speaking).
HistoryTestInfo historyTestInfo(const Json& entry);

// What the mistake notebook needs of one marked question of an entry.
struct MarkedQuestion {
  std::int64_t n = 0;
  // The first group over all parts whose numbers include n gives its
  // `questionType`; without one, the report row's `groupType`.
  std::string type;
  bool correct = false;
  std::string given;
  std::string expected;
  // Nothing was given: the row's `blank`, or an empty `given` for a row
  // marked before rows carried it.
  bool blank = false;
};

// One visible entry, read once: what its row in the list shows and, for an
// objective entry, its marked questions. The stored session itself is not
// kept: a review reads its entry again, so two thousand sessions need not
// stay in memory for the one the user opens.
struct HistoryItem {
  std::string id;
  std::string section;
  double date = 0;
  HistoryTestInfo info;
  // The result column: "31/40 · Estimated Band 7.0", "149 / 260 words" or
  // "3 recordings".
  std::string result;
  // The full mock run the section was sat in; empty for any other sitting.
  std::string mockRunId;
  bool objective = false;
  std::vector<MarkedQuestion> questions;
  // Listening and Reading: the report's score and estimated band.
  std::int64_t raw = 0;
  std::int64_t total = 0;
  double band = 0;
  std::string formattedBand;
  bool fullLength = false;
  // Writing: the words of Task 1 and Task 2.
  std::int64_t words[2] = {0, 0};
};

// The visible entries and the full mock they may end: the id of the stored
// run when it is complete, empty otherwise.
struct HistoryLoad {
  std::vector<HistoryItem> items;
  std::string completedRunId;
};

// The first fault of one stored entry, with the message the screens show:
// not an object or no numeric date, a session or work that fails its
// schema, or an objective entry without a usable report.
Result<Unit> checkHistoryEntry(const Json& entry);

// One entry as the history reads it from its stored JSON text, checked.
Result<Json> readHistoryEntry(std::string_view text);

// The item of one entry, checked first.
Result<HistoryItem> historyItem(const Json& entry);

// Every entry stored under "history:", checked (the first fault fails the
// whole load and nothing stored changes), without the sections of a full
// mock that is still running, newest first (equal dates keep key order).
Result<HistoryLoad> loadHistory(store::LocalStore& store);

// The list as the screens receive it: {id, section, date, book, test,
// libraryId, result, fullMock} per item, in the given order; `fullMock` is
// whether the section was sat in a full mock run.
Json historyRows(const std::vector<HistoryItem>& items);

}  // namespace tavrin::library
