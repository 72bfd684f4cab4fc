#pragma once

#include <string>

#include "core/common/result.hpp"

namespace tavrin::host {

// The folder that holds everything the engine keeps for this user:
// $XDG_DATA_HOME/tavrin, else ~/.local/share/tavrin. Created private to the
// user (0700); an existing folder is narrowed to 0700 as well.
Result<std::string> ensureDataFolder();

}  // namespace tavrin::host
