#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/common/json.hpp"
#include "core/common/result.hpp"
#include "core/store/stored_faults.hpp"

namespace tavrin::objective {

// The locations of every fault of a stored objective session ("borvan.session",
// a last result's or a history entry's session). Fields the rules do not
// name (pausedAt, libraryId, book, testNumber, mockRunId, incident) are not
// looked at and stay as stored.
store::StoredFaults objectiveSessionFaults(const Json& session);

// Checks a stored session of the given kind ("objective" or "work") and
// fails with the message that stops the application, listing every fault.
Result<Unit> validateStoredSession(const Json& value, std::string_view kind);

}  // namespace tavrin::objective
