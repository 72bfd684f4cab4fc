#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/common/json.hpp"
#include "core/common/result.hpp"
#include "core/library/history_entries.hpp"
#include "core/store/local_store.hpp"

namespace tavrin::library {

// The history and mistake screens' reading of the stored entries. A screen
// loads the list once and then asks for the notebook of the entries it was
// given; the items of the last load are kept for that, so two thousand
// sessions are read and parsed once per screen, not once per question asked
// of them. Entries are never changed once written, so a kept item stays true;
// and while nothing stored has changed at all, a new load answers the kept
// one without reading anything.
class History {
 public:
  explicit History(store::LocalStore& store) : store_(store) {}

  // {entries: [{id, section, date, book, test, libraryId, result,
  // fullMock}], fullMock}: the rows newest first, and the stored full mock
  // as one result (fullMockResult) while it is complete, else null.
  Result<Json> load();
  // The band over time of the visible entries (progressSeries).
  Result<Json> progress();
  // The notebook and the error rates of the entries named by id (a list
  // from `load`, in its order).
  Result<Json> mistakes(const std::vector<std::string>& ids);
  Result<Json> typeErrorRates(const std::vector<std::string>& ids);
  // {entry, review}: one stored entry, checked, with what its review shows.
  Result<Json> entry(const std::string& id);

 private:
  Result<Unit> reload();
  // Reloads unless nothing stored has changed since the last load.
  Result<Unit> refresh();
  Result<std::vector<const HistoryItem*>> itemsNamed(const std::vector<std::string>& ids);

  store::LocalStore& store_;
  std::vector<HistoryItem> items_;
  std::string completedRunId_;
  std::unordered_map<std::string, std::size_t> byId_;
  // The store's change count when the kept load began; none while nothing is kept.
  std::optional<store::Connection::ChangeCount> loadedAt_;
};

}  // namespace tavrin::library
