#pragma once

#include <string>
#include <string_view>

namespace tavrin::host {

// The path of an app-scheme request with its %XX escapes decoded, for the
// file table and the engine prefix. A path with a broken escape ("%", "%4",
// "%zz") or an escaped NUL is not decoded at all: it is looked up as written
// and finds nothing, instead of reaching a file under a half-decoded name.
std::string decodedPath(std::string_view path);

}  // namespace tavrin::host
