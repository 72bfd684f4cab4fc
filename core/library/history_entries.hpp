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
  bool objective = false;
  std::vector<MarkedQuestion> questions;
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
Result<std::vector<HistoryItem>> loadHistory(store::LocalStore& store);

// The list as the screens receive it: {id, section, date, book, test,
// libraryId, result} per item, in the given order.
Json historyRows(const std::vector<HistoryItem>& items);

}  // namespace tavrin::library
