#include "core/store/running_session_record.hpp"

namespace tavrin::store {

void RunningSessionRecord::save(const Json& session) {
  // A session carries its whole paper, so it is serialised once for both copies.
  std::string text = jsonText(session);
  (void)journal_.putText(name_, text);
  store_.putRecordTextInBackground(name_, std::move(text));
}

Result<std::optional<Json>> RunningSessionRecord::load() {
  Result<std::optional<Json>> journaled = journal_.read(name_);
  if (journaled.ok() && journaled.value()) return journaled;
  return store_.getRecord(name_);
}

Result<Unit> RunningSessionRecord::clear() {
  TAVRIN_TRY(store_.putRecord(name_, Json(nullptr)));
  return journal_.remove(name_);
}

}  // namespace tavrin::store
