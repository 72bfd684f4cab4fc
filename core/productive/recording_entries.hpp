#pragma once

#include <vector>

#include "core/common/json.hpp"
#include "core/store/recording_session.hpp"

namespace tavrin::productive {

// The RecordingEntry of a stored recording, as recovery writes it.
Json recordingEntry(const store::RecordingSession& header);

// A Speaking session's `recordings` with the recording of `header` noted as
// it stands after its latest stored block: the entry {id, asset, part,
// question, startedAt, duration} replaces the one of the same id in place,
// or is added at the end.
Json withRecordingNoted(const Json& entries, const store::RecordingSession& header);

// A Speaking session's `recordings` brought up to date with what the
// recording store holds for it: every stored recording with at least one
// block replaces the entry of the same id or is added; entries without a
// stored recording stay; the list ends sorted by `startedAt`, oldest first.
Json rebuildRecordings(const Json& entries, const std::vector<store::RecordingSession>& headers);

}  // namespace tavrin::productive
