/*
 * Sorts the objective history into one series of points per drawn section, oldest first, for
 * plotting results over time.
 */
#include "core/library/progress_series.hpp"

#include <algorithm>

namespace tavrin::library {

namespace {

// Also fixes the order of the series in the answer.
constexpr const char* kDrawnSections[] = {"listening", "reading"};

Json pointOf(const HistoryItem& item) {
  return {{"entryId", item.id},
          {"date", item.date},
          {"band", item.band},
          {"formattedBand", item.formattedBand},
          {"raw", item.raw},
          {"total", item.total},
          {"fullLength", item.fullLength}};
}

}  // namespace

Json progressSeries(const std::vector<HistoryItem>& items) {
  Json sections = Json::array();
  for (const char* section : kDrawnSections) {
    std::vector<const HistoryItem*> sat;
    for (const HistoryItem& item : items) {
      if (item.objective && item.section == section) sat.push_back(&item);
    }
    // Sorts pointers, leaving the caller's list untouched; entries with equal dates keep their
    // order there.
    std::stable_sort(sat.begin(), sat.end(),
                     [](const HistoryItem* a, const HistoryItem* b) { return a->date < b->date; });
    Json points = Json::array();
    for (const HistoryItem* item : sat) points.push_back(pointOf(*item));
    // Added even without points, so a section never sat still appears, with an empty list.
    sections.push_back({{"section", section}, {"points", std::move(points)}});
  }
  return {{"sections", std::move(sections)}};
}

}  // namespace tavrin::library
