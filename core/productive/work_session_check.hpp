#pragma once

#include "core/common/json.hpp"
#include "core/common/result.hpp"
#include "core/store/stored_faults.hpp"

namespace tavrin::productive {

// Every failing field of a stored Writing or Speaking session. Fields the
// rules do not name are allowed and kept.
store::StoredFaults workSessionFaults(const Json& session);

// Nothing, or the stored-data message followed by the failing paths.
Result<Unit> validateWorkSession(const Json& session);

}  // namespace tavrin::productive
