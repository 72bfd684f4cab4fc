#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/result.hpp"

namespace tavrin::import {

inline constexpr std::string_view kAudioWithoutListeningMessage = "Add Listening questions before associating audio.";
inline constexpr std::string_view kImageWithoutWritingMessage = "Add Writing first.";
inline constexpr std::string_view kImageInSpeakingMessage = "Choose Writing, Reading or Listening to attach images.";

// A media file the user added, already stored under `ref`, and the part it
// is meant for (1 to 4).
struct LocalMedia {
  enum class Kind { Audio, Image };
  std::string name;
  std::string ref;
  Kind kind;
  std::int64_t part;
};

// "Part " + part + " is missing. Edit the JSON part numbers first."
std::string missingPartMessage(std::int64_t part);

// The package text with every medium attached, in list order:
//   - audio to the Listening paper's audio list, replacing an entry of the
//     same part, the list kept in part order;
//   - an image, with Writing chosen, to Task 2 for part 2 and Task 1 for any
//     other part;
//   - an image, with Reading or Listening chosen, to the first question group
//     of that part of the chosen section's paper, named by the file;
//   - an image with Speaking chosen fails.
// The first failure stops it with its message and nothing is kept. Attaching
// the same media again changes nothing.
Result<std::string> attachLocalMedia(std::string_view packageText, std::string_view section,
                                     const std::vector<LocalMedia>& media);

}  // namespace tavrin::import
