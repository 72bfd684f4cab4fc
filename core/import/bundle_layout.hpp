#pragma once

#include <cstddef>
#include <string>

#include "core/common/json.hpp"

namespace tavrin::import {

// Where everything of one test sits inside its bundle: the book with every
// character other than A-Z, a-z, 0-9, the blank and "-" replaced by "_",
// then "/Test-" and the test number ("Book/Extra: 2", test 1 gives
// "Book_Extra_ 2/Test-1"). Characters are Unicode characters, so "é" becomes
// one "_".
std::string bundleFolder(const Json& package);

// The name offered when the bundle is saved: the book as it is, "-Test-",
// the number and ".borvan.zip" ("Book 5-Test-2.borvan.zip").
std::string bundleFileName(const Json& package);

// "bundle:media-<i>", the reference a bundled package uses for media number i.
std::string bundleMediaRef(std::size_t i);

inline constexpr const char* kBundleMediaType = "application/zip";

}  // namespace tavrin::import
