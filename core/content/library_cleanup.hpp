#pragma once

#include <array>
#include <string_view>

#include "core/common/result.hpp"
#include "core/store/journal.hpp"
#include "core/store/local_store.hpp"

namespace tavrin::content {

// Entries that earlier versions shipped inside the library. The user may
// import the demonstration package again under "original-demo"; that copy is
// theirs and must survive, which is why the removal runs only once.
inline constexpr std::array<std::string_view, 9> kRetiredLibraryIds = {
    "original-demo", "qa-original-40", "qa-recording-stress", "qa-speaking-thirteen",
    "qa-five-1",     "qa-five-2",      "qa-five-3",           "qa-five-4",
    "qa-five-5"};

inline constexpr std::string_view kLegacyCleanupMarker = "meta:library-legacy-cleanup-v2";

// One run of the clean-up: after the queued writes, unless the marker is
// already stored, one transaction removes the retired entries and any running
// session that belonged only to them, and stores the marker. A failure leaves
// the marker unset, so the next run tries again.
Result<Unit> runLegacyLibraryCleanup(store::LocalStore& store, store::Journal& journal);

}  // namespace tavrin::content
