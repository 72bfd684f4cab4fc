#pragma once

#include <string_view>

namespace tavrin::host {

// One terse line per host event on stderr, only when TAVRIN_HOST_LOG=1. The
// window smoke tests read it to follow the exit protocol from outside.
bool hostLogEnabled();
void hostLog(std::string_view line);

}  // namespace tavrin::host
