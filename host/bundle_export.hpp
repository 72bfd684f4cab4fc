#pragma once

#include <string>

#include "core/common/result.hpp"
#include "core/engine.hpp"

namespace tavrin::host {

// The window's export of a library test, engine side; both run on the
// engine's worker thread.

// The file name the save dialog offers: the engine's name for the bundle,
// with any "/" read as "_", since a file name cannot hold one.
Result<std::string> offeredBundleName(Engine& engine, const std::string& id);

// Writes the bundle of test `id` to the path the user chose in the dialog.
Result<Unit> writeBundleTo(Engine& engine, const std::string& id, const std::string& path);

}  // namespace tavrin::host
