#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/result.hpp"
#include "core/content/library_staging.hpp"
#include "core/import/staged_file.hpp"

namespace tavrin::import {

// The largest file a whole-test import reads (300 MB).
inline constexpr std::uintmax_t kLargestSourceFile = 314'572'800;

// Adds every file of a folder the user chose in the window's own folder
// chooser, nested ones too, as one pick: each named by its path from the
// folder's own name on ("Test 1/reading/answers.json", as a browser names
// the files of a folder pick), in name order. A file over 300 MB fails the
// pick before any file is read; the first file that cannot be added fails
// it as a whole, and the media staged before it are dropped again.
Result<std::vector<AddedFile>> addSourceFolder(const std::filesystem::path& folder, content::AssetStaging& staging,
                                               DocumentReaders& readers);

// The media type a file's name gives, as a browser would report it for a
// medium ("" for anything else): what the window's folder chooser tells
// the engine in place of the browser.
std::string mediaTypeOfName(std::string_view name);

}  // namespace tavrin::import
