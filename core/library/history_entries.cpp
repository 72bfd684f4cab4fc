/*
 * Turns stored entry JSON into checked HistoryItems. loadHistory streams the record texts;
 * readHistoryEntry parses and checks each one before itemOf flattens it, and the items are then
 * sorted newest first. The check has to come first, because itemOf and its helpers index fields
 * such as `date`, `report` and `session` directly. An entry with a `session` key is objective and
 * takes its result from the report; any other is work, summed up by words or recordings.
 */
#include "core/library/history_entries.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>

#include "core/common/json_reader.hpp"
#include "core/content/question_numbers.hpp"
#include "core/library/question_group.hpp"
#include "core/objective/report_display.hpp"
#include "core/objective/validate_stored_session.hpp"
#include "core/productive/word_count.hpp"

namespace tavrin::library {

namespace {

constexpr const char* kHistoryPrefix = "history:";
constexpr const char* kMockRunKey = "mock.run";
constexpr const char* kHistoryInvalid =
    "Stored history is invalid. Your data has been kept; restore a backup before continuing.";
constexpr const char* kScoreInvalid = "Stored history score is invalid. Your original answers have been kept.";

// A non-object and a missing name both give null, so callers need one test for both. The pointer
// leads into `value` and is good only while that lives unchanged.
const Json* member(const Json& value, const char* name) {
  if (!value.is_object()) return nullptr;
  auto it = value.find(name);
  return it == value.end() ? nullptr : &*it;
}

bool isText(const Json* value) { return value != nullptr && value->is_string(); }

// A double without a fraction counts too: 7.0 is whole, 7.5 is not. Doubles must stay below 2^53
// in magnitude, where whole numbers are still exact and the cast in wholeValue cannot overflow.
bool isWhole(const Json* value) {
  if (value == nullptr || !value->is_number()) return false;
  if (value->is_number_integer()) return true;
  double number = value->get<double>();
  return std::isfinite(number) && number == std::floor(number) && std::fabs(number) < 9007199254740992.0;
}

std::int64_t wholeValue(const Json& value) {
  return value.is_number_integer() ? value.get<std::int64_t>() : static_cast<std::int64_t>(value.get<double>());
}

// The key alone decides, whatever it holds: a `session` of null still makes the entry objective,
// and validation then runs on that null.
bool isObjective(const Json& entry) { return entry.contains("session"); }

// The static null keeps the returned reference valid when the key is missing, and member() finds
// nothing in it.
const Json& sessionOf(const Json& entry) {
  static const Json none;
  const Json* session = member(entry, isObjective(entry) ? "session" : "work");
  return session != nullptr ? *session : none;
}

// The marking writes every row with these fields; a row without them could
// neither be counted nor shown, so the score is reported as damaged rather
// than guessed at.
bool isMarkedRow(const Json& row) {
  return row.is_object() && isWhole(member(row, "n")) && isWhole(member(row, "part")) &&
         member(row, "correct") != nullptr && member(row, "correct")->is_boolean() && isText(member(row, "given")) &&
         isText(member(row, "expected"));
}

// A null display rejects the report here because readReport later takes `formattedBand` and
// `fullLength` from it without a test. An empty `questions` array passes, as all_of holds for no
// rows.
bool isUsableReport(const Json* report) {
  if (report == nullptr) return false;
  const Json* questions = member(*report, "questions");
  if (questions == nullptr || !questions->is_array()) return false;
  if (!isWhole(member(*report, "raw")) || objective::reportDisplay(*report).is_null()) return false;
  return std::all_of(questions->begin(), questions->end(), isMarkedRow);
}

std::string textOf(const Json* value) { return isText(value) ? value->get<std::string>() : std::string(); }

// The type of each question number: the first group over all parts of the
// paper that holds it.
std::unordered_map<std::int64_t, const Json*> groupsByNumber(const Json& paper) {
  std::unordered_map<std::int64_t, const Json*> groups;
  const Json* parts = member(paper, "parts");
  if (parts == nullptr || !parts->is_array()) return groups;
  for (const Json& part : *parts) {
    const Json* partGroups = member(part, "groups");
    if (partGroups == nullptr || !partGroups->is_array()) continue;
    for (const Json& group : *partGroups) {
      // emplace leaves an existing key alone, so when two groups claim question 5 the earlier one
      // keeps it. The pointers lead into `paper`, which must outlive the map.
      for (std::int64_t n : content::groupNumbers(group)) groups.emplace(n, &group);
    }
  }
  return groups;
}

std::vector<MarkedQuestion> markedQuestions(const Json& entry) {
  const Json& report = entry["report"];
  std::unordered_map<std::int64_t, const Json*> groups = groupsByNumber(entry["session"]["test"]);
  std::vector<MarkedQuestion> questions;
  questions.reserve(report["questions"].size());
  for (const Json& row : report["questions"]) {
    MarkedQuestion question;
    question.n = wholeValue(row["n"]);
    auto group = groups.find(question.n);
    question.type = questionTypeOf(group == groups.end() ? nullptr : group->second, row);
    question.correct = row["correct"].get<bool>();
    question.given = row["given"].get<std::string>();
    const Json* blank = member(row, "blank");
    // A `blank` that is not a boolean is treated like a missing one; a boolean wins even over a
    // `given` that says otherwise.
    question.blank = blank != nullptr && blank->is_boolean() ? blank->get<bool>() : question.given.empty();
    question.expected = row["expected"].get<std::string>();
    questions.push_back(std::move(question));
  }
  return questions;
}

std::string objectiveResult(const Json& report) {
  Json display = objective::reportDisplay(report);
  return std::to_string(wholeValue(report["raw"])) + "/" + std::to_string(wholeValue(report["total"])) +
         " · Estimated Band " + display["formattedBand"].get<std::string>();
}

// Speaking leaves both word counts at 0; any other kind is read as writing. An essay past the end
// of the array counts 0, so a single essay of 149 words gives "149 / 0 words".
void readWork(const Json& work, HistoryItem& item) {
  if (textOf(member(work, "kind")) == "speaking") {
    const Json* recordings = member(work, "recordings");
    std::size_t count = recordings != nullptr && recordings->is_array() ? recordings->size() : 0;
    item.result = std::to_string(count) + " recordings";
    return;
  }
  const Json* essays = member(work, "essays");
  for (std::size_t i = 0; i < 2; ++i) {
    bool present = essays != nullptr && essays->is_array() && i < essays->size();
    item.words[i] = present ? productive::countWords(textOf(&(*essays)[i])) : 0;
  }
  item.result = std::to_string(item.words[0]) + " / " + std::to_string(item.words[1]) + " words";
}

void readReport(const Json& report, HistoryItem& item) {
  Json display = objective::reportDisplay(report);
  item.raw = wholeValue(report["raw"]);
  item.total = wholeValue(report["total"]);
  item.band = report["band"].get<double>();
  item.formattedBand = display["formattedBand"].get<std::string>();
  item.fullLength = display["fullLength"].get<bool>();
  item.result = objectiveResult(report);
}

// Expects an entry that passed checkHistoryEntry. Only one branch fills the item: work keeps its
// score at 0 and no questions, an objective entry keeps its words at 0.
HistoryItem itemOf(const Json& entry) {
  HistoryItem item;
  item.id = textOf(member(entry, "id"));
  item.section = textOf(member(entry, "section"));
  item.date = entry["date"].get<double>();
  item.info = historyTestInfo(entry);
  item.mockRunId = textOf(member(sessionOf(entry), "mockRunId"));
  item.objective = isObjective(entry);
  if (item.objective) {
    readReport(entry["report"], item);
    item.questions = markedQuestions(entry);
  } else {
    readWork(entry["work"], item);
  }
  return item;
}

// The id of the stored full mock, when it is complete or when it still
// runs: a running one's sections stay out of the history until Writing
// completes it.
std::optional<std::string> mockRunId(const std::optional<Json>& run, bool complete) {
  if (!run || !isText(member(*run, "id"))) return std::nullopt;
  // With `complete` false this accepts a run at any stage but "complete", a missing stage
  // included. The two calls in loadHistory therefore never both give an id for the same run.
  if ((textOf(member(*run, "stage")) == "complete") != complete) return std::nullopt;
  return (*run)["id"].get<std::string>();
}

}  // namespace

// Each field falls back on its own, also when the member has the wrong type: a `testNumber` stored
// as the text "2" gives 1.
HistoryTestInfo historyTestInfo(const Json& entry) {
  const Json& session = sessionOf(entry);
  HistoryTestInfo info;
  const Json* book = member(session, "book");
  info.book = isText(book) ? book->get<std::string>() : "Imported";
  const Json* test = member(session, "testNumber");
  info.test = isWhole(test) ? wholeValue(*test) : 1;
  const Json* libraryId = member(session, "libraryId");
  info.libraryId = isText(libraryId) ? libraryId->get<std::string>() : "legacy";
  return info;
}

// The order of the tests picks the message: an entry that lacks its id and also has a broken
// report answers kHistoryInvalid, not kScoreInvalid.
Result<Unit> checkHistoryEntry(const Json& entry) {
  // The id and section name the entry on every screen and key the notebook,
  // so an entry without them is as unreadable as one without a date.
  const Json* date = member(entry, "date");
  if (date == nullptr || !date->is_number() || !std::isfinite(date->get<double>()) || !isText(member(entry, "id")) ||
      !isText(member(entry, "section"))) {
    return Failure::error(kHistoryInvalid);
  }
  bool objective = isObjective(entry);
  TAVRIN_TRY(objective::validateStoredSession(sessionOf(entry), objective ? "objective" : "work"));
  if (objective && !isUsableReport(member(entry, "report"))) return Failure::error(kScoreInvalid);
  return Unit{};
}

Result<Json> readHistoryEntry(std::string_view text) {
  Result<Json> read = readJson(text);
  if (!read) return Failure::error(kHistoryInvalid);
  TAVRIN_TRY(checkHistoryEntry(read.value()));
  return std::move(read).value();
}

Result<HistoryItem> historyItem(const Json& entry) {
  TAVRIN_TRY(checkHistoryEntry(entry));
  return itemOf(entry);
}

Result<HistoryLoad> loadHistory(store::LocalStore& store) {
  std::optional<Json> run = TAVRIN_TRY(store.getRecord(kMockRunKey));
  // Set only while the stored run is unfinished; with no run, or a complete one, no entry is held
  // back.
  std::optional<std::string> hidden = mockRunId(run, false);

  // One entry at a time, where SQLite holds its text: ten thousand sessions
  // are never in memory together, only the items made of them.
  std::vector<HistoryItem> items;
  TAVRIN_TRY(store.eachRecordText(kHistoryPrefix, [&](std::string_view, std::string_view text) -> Result<Unit> {
    Json entry = TAVRIN_TRY(readHistoryEntry(text));
    // Comes after the check, so a damaged section of a running mock fails the load even though it
    // would not be listed.
    if (hidden && textOf(member(sessionOf(entry), "mockRunId")) == *hidden) return Unit{};
    items.push_back(itemOf(entry));
    return Unit{};
  }));
  items.shrink_to_fit();
  // The comparison needs dates that can be ordered. checkHistoryEntry has already refused any that
  // are not finite, since a NaN would break the strict weak ordering the sort relies on.
  std::stable_sort(items.begin(), items.end(),
                   [](const HistoryItem& a, const HistoryItem& b) { return a.date > b.date; });
  return HistoryLoad{std::move(items), mockRunId(run, true).value_or(std::string())};
}

// `fullMock` rests on the item's own run id, so sections of an earlier run stay marked although a
// load names at most one completed run.
Json historyRows(const std::vector<HistoryItem>& items) {
  Json rows = Json::array();
  for (const HistoryItem& item : items) {
    rows.push_back({{"id", item.id},
                    {"section", item.section},
                    {"date", item.date},
                    {"book", item.info.book},
                    {"test", item.info.test},
                    {"libraryId", item.info.libraryId},
                    {"result", item.result},
                    {"fullMock", !item.mockRunId.empty()}});
  }
  return rows;
}

}  // namespace tavrin::library
