/*
 * Merges stored recording headers into a session's list of entries, matching by id.
 * withRecordingNoted() applies one header, while rebuildRecordings() applies many and then sorts
 * the result. Both work on a copy of the list and return it, so the caller's entries stay
 * unchanged.
 */
#include "core/productive/recording_entries.hpp"

#include <algorithm>

#include "core/store/asset_ref.hpp"

namespace tavrin::productive {

Json recordingEntry(const store::RecordingSession& header) {
  Json entry = Json::object();
  entry["id"] = header.sessionId;
  entry["question"] = header.question;
  entry["part"] = store::numberJson(header.part);
  entry["asset"] = std::string(store::kRecordingPrefix) + header.sessionId;
  entry["startedAt"] = store::numberJson(header.startedAt);
  entry["duration"] = store::numberJson(header.duration);
  entry["interrupted"] = header.status == "interrupted";
  return entry;
}

Json withRecordingNoted(const Json& entries, const store::RecordingSession& header) {
  // Unlike recordingEntry(), this sets no "interrupted" field. As the whole entry is replaced, a
  // flag on an earlier entry of the same id goes with it.
  Json entry = Json::object();
  entry["id"] = header.sessionId;
  entry["asset"] = std::string(store::kRecordingPrefix) + header.sessionId;
  entry["part"] = store::numberJson(header.part);
  entry["question"] = header.question;
  entry["startedAt"] = store::numberJson(header.startedAt);
  entry["duration"] = store::numberJson(header.duration);
  // Anything but an array, such as null, counts as an empty list.
  Json list = entries.is_array() ? entries : Json::array();
  auto same = std::find_if(list.begin(), list.end(), [&](const Json& existing) {
    // The object test guards value(), which throws on other types. An entry without an id compares
    // as null and so matches no header.
    return existing.is_object() && existing.value("id", Json()) == header.sessionId;
  });
  if (same != list.end()) {
    *same = std::move(entry);
  } else {
    list.push_back(std::move(entry));
  }
  return list;
}

Json rebuildRecordings(const Json& entries, const std::vector<store::RecordingSession>& headers) {
  Json list = entries.is_array() ? entries : Json::array();
  for (const store::RecordingSession& header : headers) {
    // A negative lastSequence means no block was stored, so the header neither adds an entry nor
    // replaces one.
    if (header.lastSequence < 0) continue;
    Json entry = recordingEntry(header);
    auto same = std::find_if(list.begin(), list.end(), [&](const Json& existing) {
      return existing.is_object() && existing.value("id", Json()) == header.sessionId;
    });
    if (same != list.end()) {
      *same = std::move(entry);
    } else {
      list.push_back(std::move(entry));
    }
  }
  // Stable, so entries that started in the same millisecond keep their order.
  std::stable_sort(list.begin(), list.end(), [](const Json& a, const Json& b) {
    // Entries kept from the session are sorted too, so each must be an object with a numeric
    // startedAt: this lookup has no fallback.
    return a["startedAt"].get<double>() < b["startedAt"].get<double>();
  });
  return list;
}

}  // namespace tavrin::productive
