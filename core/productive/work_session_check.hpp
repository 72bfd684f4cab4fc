#pragma once

#include "core/common/json.hpp"
#include "core/common/result.hpp"
#include "core/productive/fault_paths.hpp"

namespace tavrin::productive {

inline constexpr const char* kStoredDataInvalid =
    "Stored exam data is invalid. Your local data has been kept. Close this window and restore a backup or "
    "contact support before starting another exam. ";

// Every failing field of a stored Writing or Speaking session. Fields the
// rules do not name are allowed and kept.
FaultPaths workSessionFaults(const Json& session);

// Nothing, or the stored-data message followed by the failing paths.
Result<Unit> validateWorkSession(const Json& session);

}  // namespace tavrin::productive
