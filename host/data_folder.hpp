#pragma once

#include <string>

#include "core/common/result.hpp"

namespace tavrin::host {

// The folder that holds everything the engine keeps for this user:
// $XDG_DATA_HOME/tavrin, else ~/.local/share/tavrin, prepared by
// prepareDataFolder: created private to the user (0700) when missing; an
// existing one keeps its mode and is refused when it holds other files.
Result<std::string> ensureDataFolder();

}  // namespace tavrin::host
