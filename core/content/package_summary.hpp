#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/common/json.hpp"

namespace tavrin::content {

// What a card and the detail view show of a validated package:
// {id, book, test, module, title, sections: the names of the sections present,
// in exam order}. The papers stay in the engine: a library of hundreds of
// tests would otherwise travel whole to the page each time the screen opens,
// and a start reads its section by id.
Json packageSummary(const Json& package);

// The summary of a stored package, kept beside it as the record
// "librarySummary:" + id and written in the same transaction as the package,
// so the library can be listed without parsing a single package. It names
// the stored text it was made from by its fingerprint: a package changed past
// the library (an earlier version, a restored backup, a record put by hand)
// no longer matches, and the listing judges it afresh.
struct KeptSummary {
  // text::fingerprint of the stored package text.
  std::string package;
  // Whether the stored text is the validated package itself, as it is for
  // every package the library stored; when not, a full listing validates it
  // again to answer the validated package.
  bool asStored = true;
  Json summary;
};

inline constexpr std::string_view kLibraryPrefix = "library:";
inline constexpr std::string_view kSummaryPrefix = "librarySummary:";

// "library:x" → "librarySummary:x", and back.
std::string summaryKeyOf(std::string_view packageKey);
std::string packageKeyOf(std::string_view summaryKey);

// The summary of the validated `package` whose stored text is `stored`.
KeptSummary summaryOfStored(const Json& package, std::string_view stored);

std::string keptSummaryText(const KeptSummary& kept);
// Anything that is not a kept summary of this form reads as none: the
// summary is then made again from its package.
std::optional<KeptSummary> readKeptSummary(std::string_view text);

}  // namespace tavrin::content
