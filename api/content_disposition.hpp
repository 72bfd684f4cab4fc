#pragma once

#include <string>
#include <string_view>

namespace tavrin::api {

// The Content-Disposition of a download saved under `fileName` (UTF-8): an
// ASCII `filename` for clients that know nothing newer, in which every
// character outside printable ASCII, and the quote and backslash, reads "_";
// then the exact name as an RFC 5987 `filename*`.
std::string attachmentDisposition(std::string_view fileName);

}  // namespace tavrin::api
