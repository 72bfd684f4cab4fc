#include "core/store/running_session_record.hpp"

namespace tavrin::store {

void RunningSessionRecord::save(const Json& session) {
  journal_.put(name_, session);
  store_.putRecordInBackground(name_, session);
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
