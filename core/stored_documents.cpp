#include "core/stored_documents.hpp"

#include <string_view>

#include "core/common/json_reader.hpp"
#include "core/common/text.hpp"
#include "core/content/library.hpp"
#include "core/library/history_entries.hpp"
#include "core/library/mock_run.hpp"
#include "core/objective/exam_store.hpp"
#include "core/productive/work_store.hpp"
#include "core/store/backup_reader.hpp"
#include "core/store/journal.hpp"
#include "core/store/recording_store.hpp"
#include "core/store/sqlite_file.hpp"

namespace tavrin {

namespace {

// The longest name of a test or key the refusal quotes, so the sentence
// stays readable and its closing quote survives.
constexpr std::size_t kQuotedLength = 80;

std::string inQuotes(std::string_view name) { return "“" + text::firstLine(name, kQuotedLength) + "”"; }

// The stored JSON text parsed, then checked the way loading checks it.
template <Result<Unit> (*check)(const Json&)>
Result<Unit> parsedAndChecked(std::string_view text) {
  return check(TAVRIN_TRY(readJson(text)));
}

Result<Unit> packageRead(std::string_view text) {
  TAVRIN_TRY(content::readStoredPackage(text));
  return Unit{};
}

Result<Unit> historyEntryRead(std::string_view text) {
  TAVRIN_TRY(library::readHistoryEntry(text));
  return Unit{};
}

Result<Unit> mockRunChecked(const Json& stored) {
  if (library::runToContinue(stored)) TAVRIN_TRY(library::readStoredRun(stored));
  return Unit{};
}

Result<Unit> anyJson(const Json&) { return Unit{}; }

// A package is named by its title when it has one a user would recognise.
std::string testCalled(std::string_view id, std::string_view text) {
  Result<Json> parsed = readJson(text);
  if (parsed.ok() && parsed.value().is_object()) {
    const Json& title = parsed.value().value("title", Json());
    if (title.is_string() && !title.get<std::string>().empty()) return "the test " + inQuotes(title.get<std::string>());
  }
  return "the test " + inQuotes(id);
}

// One kind of record: its key (or the beginning of its keys), how the
// refusal names it, and the engine's reader of it.
struct StoredKind {
  std::string_view key;
  bool prefix;
  std::string (*called)(std::string_view rest, std::string_view text);
  Result<Unit> (*read)(std::string_view text);
};

const StoredKind kKinds[] = {
    {"library:", true, testCalled, packageRead},
    {"history:", true, [](std::string_view id, std::string_view) { return "the history entry " + inQuotes(id); },
     historyEntryRead},
    {objective::kExamSessionName, false,
     [](std::string_view, std::string_view) { return std::string("the Listening or Reading test in progress"); },
     parsedAndChecked<objective::checkStoredExamSession>},
    {objective::kLastResultKey, false,
     [](std::string_view, std::string_view) { return std::string("the last Listening or Reading result"); },
     parsedAndChecked<objective::checkStoredLastResult>},
    {productive::kWorkSessionName, false,
     [](std::string_view, std::string_view) { return std::string("the Writing or Speaking task in progress"); },
     parsedAndChecked<productive::checkStoredWorkSession>},
    {library::kMockRunKey, false, [](std::string_view, std::string_view) { return std::string("the full mock"); },
     parsedAndChecked<mockRunChecked>},
};

// Every other record is read back as JSON by getRecord and listRecords.
const StoredKind kAnyRecord = {
    "", true, [](std::string_view key, std::string_view) { return "the stored record " + inQuotes(key); },
    parsedAndChecked<anyJson>};

const StoredKind& kindOf(std::string_view key) {
  for (const StoredKind& kind : kKinds)
    if (kind.prefix ? key.starts_with(kind.key) : key == kind.key) return kind;
  return kAnyRecord;
}

Failure unreadable(const std::string& shownName, const std::string& what) {
  return store::damagedBackup(shownName, what + " cannot be read");
}

Result<Unit> checkRecords(store::SqliteFile& database, const std::string& shownName) {
  return database.eachRow("SELECT key, value FROM records ORDER BY key", [&](const store::Query& row) -> Result<Unit> {
    std::string key = row.text(0);
    std::string text = row.text(1);
    const StoredKind& kind = kindOf(key);
    if (!kind.read(text).ok())
      return unreadable(shownName, kind.called(std::string_view(key).substr(kind.key.size()), text));
    return Unit{};
  });
}

// A recording's header is read as the store reads it, then held to the rules
// a header from the recorder must meet.
Result<Unit> checkRecordings(store::SqliteFile& database, const std::string& shownName) {
  return database.eachRow(std::string("SELECT ") + store::kRecordingHeaderColumns + " FROM recordingSessions",
                          [&](const store::Query& row) -> Result<Unit> {
                            store::RecordingSession header = store::readRecordingHeader(row);
                            if (!store::recordingSessionFromJson(store::toJson(header)).ok())
                              return unreadable(shownName, "the recording " + inQuotes(header.sessionId));
                            return Unit{};
                          });
}

// The journal's copy of a running session wins over the record when it is
// JSON; text that is not JSON reads as no copy at all, as loading reads it.
// The copy is judged as the record of the same name.
Result<Unit> checkJournal(store::SqliteFile& preferences, const std::string& shownName) {
  return preferences.eachRow("SELECT key, value FROM preferences", [&](const store::Query& row) -> Result<Unit> {
    for (const char* name : {objective::kExamSessionName, productive::kWorkSessionName}) {
      if (row.text(0) != store::Journal::key(name)) continue;
      std::string text = row.text(1);
      const StoredKind& kind = kindOf(name);
      if (readJson(text).ok() && !kind.read(text).ok()) return unreadable(shownName, kind.called("", text));
    }
    return Unit{};
  });
}

// A failure of SQLite itself while reading (its own kind, not "Error") means
// the file is damaged in a way the integrity check did not see.
Result<Unit> inSentence(Result<Unit> checked, const std::string& shownName) {
  if (checked.ok() || checked.failure().kind == "Error") return checked;
  return store::damagedBackup(shownName, checked.failure().message);
}

}  // namespace

Result<Unit> checkStoredDocuments(const DataFiles& files, const std::string& shownName) {
  using store::SqliteFile;
  Result<SqliteFile> database = SqliteFile::open(files.database, SqliteFile::Access::ReadOnly);
  if (!database.ok()) return store::damagedBackup(shownName, database.failure().message);
  Result<SqliteFile> preferences = SqliteFile::open(files.preferences, SqliteFile::Access::ReadOnly);
  if (!preferences.ok()) return store::damagedBackup(shownName, preferences.failure().message);
  TAVRIN_TRY(inSentence(checkRecords(database.value(), shownName), shownName));
  TAVRIN_TRY(inSentence(checkRecordings(database.value(), shownName), shownName));
  return inSentence(checkJournal(preferences.value(), shownName), shownName);
}

}  // namespace tavrin
