#include "core/library/history.hpp"

#include "core/library/full_mock_result.hpp"
#include "core/library/history_review.hpp"
#include "core/library/mistake_notebook.hpp"
#include "core/library/progress_series.hpp"

namespace tavrin::library {

namespace {

constexpr const char* kEntryGone = "This history entry is no longer stored.";

}  // namespace

Result<Unit> History::reload() {
  // A failed load forgets the last one: the notebook must not be built from
  // entries the list could no longer show.
  items_.clear();
  completedRunId_.clear();
  byId_.clear();
  loadedAt_.reset();
  // Counted before reading, so a write during the load makes the next one read again.
  store::Connection::ChangeCount changes = TAVRIN_TRY(store_.changesMade());
  HistoryLoad loaded = TAVRIN_TRY(loadHistory(store_));
  items_ = std::move(loaded.items);
  completedRunId_ = std::move(loaded.completedRunId);
  for (std::size_t i = 0; i < items_.size(); ++i) byId_.emplace(items_[i].id, i);
  loadedAt_ = changes;
  return Unit{};
}

Result<Unit> History::refresh() {
  if (loadedAt_ && *loadedAt_ == TAVRIN_TRY(store_.changesMade())) return Unit{};
  return reload();
}

Result<Json> History::load() {
  TAVRIN_TRY(refresh());
  return Json{{"entries", historyRows(items_)}, {"fullMock", fullMockResult(items_, completedRunId_)}};
}

Result<Json> History::progress() {
  TAVRIN_TRY(refresh());
  return progressSeries(items_);
}

Result<std::vector<const HistoryItem*>> History::itemsNamed(const std::vector<std::string>& ids) {
  // An id the kept items lack was written after the last load, or this is
  // the first question since the engine started: read the history afresh.
  bool known = true;
  for (const std::string& id : ids) known = known && byId_.count(id) > 0;
  if (!known) TAVRIN_TRY(refresh());
  std::vector<const HistoryItem*> items;
  items.reserve(ids.size());
  for (const std::string& id : ids) {
    auto found = byId_.find(id);
    if (found == byId_.end()) return Failure::error(kEntryGone);
    items.push_back(&items_[found->second]);
  }
  return items;
}

Result<Json> History::mistakes(const std::vector<std::string>& ids) {
  return aggregateMistakes(TAVRIN_TRY(itemsNamed(ids)));
}

Result<Json> History::typeErrorRates(const std::vector<std::string>& ids) {
  return questionTypeErrorRates(TAVRIN_TRY(itemsNamed(ids)));
}

Result<Json> History::entry(const std::string& id) {
  std::optional<Json> stored = TAVRIN_TRY(store_.getRecord("history:" + id));
  if (!stored) return Failure::error(kEntryGone);
  TAVRIN_TRY(checkHistoryEntry(*stored));
  Json review = historyReview(*stored);
  return Json{{"entry", std::move(*stored)}, {"review", std::move(review)}};
}

}  // namespace tavrin::library
