#pragma once

#include <cstdint>
#include <string>

#include "core/common/json.hpp"
#include "core/common/result.hpp"
#include "core/store/exam_clock.hpp"
#include "core/store/local_store.hpp"

namespace tavrin::store {

// Files a finished session under "history:<id>" as {id, section, date} and
// then `fields` in their order, and awaits the write. Both session stores
// file through it, so every entry has the same head for the history list.
Result<Unit> writeHistoryEntry(LocalStore& store, const std::string& id, const Json& section, std::int64_t date,
                               const Json& fields);

// Continues the exam clock from a running session's "lastSeen". When the wall
// clock was set back, a mock's countdown reaches zero at once ("endsAt" the
// clock's now, "incident" set), so it can gain no time from the change; a
// practice session is only re-anchored. True when the session changed.
bool applyClockRollback(Json& session, ExamClock& clock, const char* incident);

}  // namespace tavrin::store
