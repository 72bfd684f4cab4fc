#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/common/json.hpp"
#include "core/common/result.hpp"
#include "core/content/library.hpp"

namespace tavrin::import {

// The largest total the entries of a bundle may expand to (750 MB) and the
// largest single entry (300 MB), both checked from the archive's directory
// before anything is expanded.
inline constexpr std::uint64_t kExpandedBundleLimit = 786'432'000;
inline constexpr std::uint64_t kExpandedFileLimit = 314'572'800;
// The most media a bundle's manifest may list. A test of four modules shows
// a few dozen at most (four recordings, an image per passage, group and
// task); five hundred leaves room for any test a person makes, while a
// manifest of a hundred thousand items is refused before one is looked up.
inline constexpr std::size_t kBundledMediaLimit = 500;

// A bundle read back: the validated package, whose media references are
// fresh "asset:" references, and the media waiting under those references.
struct BundleContents {
  Json package;
  std::vector<content::StagedAsset> assets;
};

// Reads a bundle held in memory. Only metadata.json, its manifest and the
// media the manifest lists are expanded, each checked against the size the
// archive's directory declares for it; a manifest listing more than
// kBundledMediaLimit media is refused before any is. Fails with one message: the bundle's
// own ("Bundle is missing metadata.json.", …), the archive reader's, the
// JSON reader's, or the package validation's.
Result<BundleContents> readBundle(std::string_view archive);

}  // namespace tavrin::import
