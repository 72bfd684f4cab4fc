/*
 * Walks the three mock sections in a fixed order and, for each, scans the items for the first one
 * of the given run, reducing it to its band or its two word counts.
 */
#include "core/library/full_mock_result.hpp"

namespace tavrin::library {

namespace {

constexpr const char* kMockSections[] = {"listening", "reading", "writing"};

Json sectionResult(const HistoryItem& item) {
  if (item.objective) return {{"entryId", item.id}, {"formattedBand", item.formattedBand}};
  return {{"entryId", item.id}, {"words", {item.words[0], item.words[1]}}};
}

}  // namespace

Json fullMockResult(const std::vector<HistoryItem>& items, const std::string& runId) {
  // Items sat outside a mock have an empty mockRunId, so an empty runId would otherwise match
  // them.
  if (runId.empty()) return nullptr;
  Json result = {{"runId", runId}};
  for (const char* section : kMockSections) {
    Json found;
    // Items come newest first, so the first of the run is its latest.
    for (const HistoryItem& item : items) {
      if (item.mockRunId == runId && item.section == section) {
        found = sectionResult(item);
        break;
      }
    }
    result[section] = std::move(found);
  }
  return result;
}

}  // namespace tavrin::library
