#pragma once

#include <string>
#include <string_view>

#include "core/media/media_blob.hpp"

namespace tavrin::store {

// An AssetRef names stored media: "asset:" + the id of an entry of `assets`,
// or "recording:" + the sessionId of a stored recording. Any other string is
// an address of its own (an interface file such as /demo/part1.m4a).
inline constexpr std::string_view kAssetPrefix = "asset:";
inline constexpr std::string_view kRecordingPrefix = "recording:";

inline bool isAssetRef(std::string_view ref) { return ref.starts_with(kAssetPrefix); }
inline bool isRecordingRef(std::string_view ref) { return ref.starts_with(kRecordingPrefix); }

// The id of the media entry a reference names: the text after "asset:", or
// the reference itself when it has no such prefix.
inline std::string_view assetId(std::string_view ref) {
  return isAssetRef(ref) ? ref.substr(kAssetPrefix.size()) : ref;
}

inline std::string_view recordingId(std::string_view ref) { return ref.substr(kRecordingPrefix.size()); }

using media::MediaBlob;

}  // namespace tavrin::store
