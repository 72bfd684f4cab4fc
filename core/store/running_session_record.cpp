#include "core/store/running_session_record.hpp"

namespace tavrin::store {

void RunningSessionRecord::save(const Json& session) {
  // A session carries its whole paper, so it is serialised once for both copies.
  std::string text = jsonText(session);
  journal_.putText(name_, text);
  store_.putRecordTextInBackground(name_, std::move(text));
}

Result<std::optional<Json>> RunningSessionRecord::load() {
  if (std::optional<Json> journaled = journal_.read(name_)) return journaled;
  return store_.getRecord(name_);
}

Result<Unit> RunningSessionRecord::clear() {
  TAVRIN_TRY(store_.putRecord(name_, Json(nullptr)));
  journal_.remove(name_);
  return Unit{};
}

}  // namespace tavrin::store
