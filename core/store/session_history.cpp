/*
 * Builds the history record of a session, and ends a mock session's countdown by editing its JSON
 * in place when the exam clock reports a rollback.
 */
#include "core/store/session_history.hpp"

#include <cmath>

namespace tavrin::store {

Result<Unit> writeHistoryEntry(LocalStore& store, const std::string& id, const Json& section, std::int64_t date,
                               const Json& fields) {
  Json entry = Json::object();
  entry["id"] = id;
  entry["section"] = section;
  entry["date"] = date;
  // Assigned after the head, so a field named id, section or date replaces the head's value.
  for (const auto& [key, value] : fields.items()) entry[key] = value;
  return store.putRecord("history:" + id, entry);
}

bool applyClockRollback(Json& session, ExamClock& clock, const char* incident) {
  bool rolledBack = clock.reanchorClock(std::llround(session["lastSeen"].get<double>()));
  if (!rolledBack || session["mode"] != "mock") return false;
  session["endsAt"] = clock.clockNow();
  session["incident"] = incident;
  return true;
}

}  // namespace tavrin::store
