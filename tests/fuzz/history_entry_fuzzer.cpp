// History entries as the history and the notebook read them back from the
// database, where a restored backup or a damaged file can put anything. An
// entry is refused with one of the screens' messages or read whole: its
// row, its marked questions, its review and its place in the notebook.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/common/json_reader.hpp"
#include "core/library/full_mock_result.hpp"
#include "core/library/history_entries.hpp"
#include "core/library/history_review.hpp"
#include "core/library/mistake_notebook.hpp"
#include "core/library/progress_series.hpp"
#include "tests/fuzz/fuzz_check.hpp"

using namespace tavrin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Result<Json> parsed = readJson(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!parsed.ok()) return 0;
  const Json& entry = parsed.value();
  Result<library::HistoryItem> item = library::historyItem(entry);
  if (!item.ok()) {
    FUZZ_CHECK(!item.failure().message.empty());
    return 0;
  }
  const library::HistoryItem& read = item.value();
  FUZZ_CHECK(!read.result.empty());
  FUZZ_CHECK(read.objective == entry.contains("session"));
  Json review = library::historyReview(entry);
  if (read.objective) {
    FUZZ_CHECK(read.questions.size() == entry["report"]["questions"].size());
    FUZZ_CHECK(review["questions"].size() == read.questions.size());
    // Where the time went: nothing, or one total per part and five questions at most.
    const Json& time = review["timeSpent"];
    FUZZ_CHECK(time.is_null() || time["parts"].size() <= entry["report"]["parts"].size());
    FUZZ_CHECK(time.is_null() || time["longest"].size() <= 5);
  }
  // Twice the same attempt: every question it got wrong is an item of two
  // attempts, and the rates count each question twice.
  Json mistakes = library::aggregateMistakes({&read, &read});
  std::size_t wrong = 0;
  for (const library::MarkedQuestion& question : read.questions) wrong += question.correct ? 0 : 1;
  FUZZ_CHECK(mistakes.size() <= wrong);
  std::int64_t attempts = 0;
  for (const Json& rate : library::questionTypeErrorRates({&read, &read}))
    attempts += rate["attempts"].get<std::int64_t>();
  FUZZ_CHECK(attempts == 2 * static_cast<std::int64_t>(read.questions.size()));
  // The band over time draws an objective entry once, in its section's line;
  // as part of a completed mock it is that section's result.
  std::vector<library::HistoryItem> listed = {read};
  Json series = library::progressSeries(listed)["sections"];
  std::size_t points = series[0]["points"].size() + series[1]["points"].size();
  FUZZ_CHECK(points == ((read.objective && (read.section == "listening" || read.section == "reading")) ? 1u : 0u));
  if (!read.mockRunId.empty()) {
    Json mock = library::fullMockResult(listed, read.mockRunId);
    for (const char* section : {"listening", "reading", "writing"})
      FUZZ_CHECK(mock[section].is_object() == (read.section == section));
  }
  return 0;
}
