#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavrin::files {

// One interface file as either front serves it.
struct ServedFile {
  std::string path;         // the table path that answered, beginning with "/"
  std::string contentType;  // by extension
  std::string bytes;        // decompressed
  bool isHtml = false;      // HTML answers carry the content-security policy
};

// Finds the table entry that answers a requested path, in the fixed order:
// empty path -> index.html; the path; path + ".html"; path + "/index.html";
// index.html. Query and fragment are ignored. The last step applies to page
// addresses only: a missing file with an extension (other than .html) is not
// found, so that a download of it fails instead of saving the start page.
std::optional<std::string_view> resolve(std::string_view requestPath);

// Resolves and decompresses; empty when nothing answers the path.
std::optional<ServedFile> serve(std::string_view requestPath);

// The file a package names by its address ("/demo/part1.m4a", with or
// without the leading "/"), exactly: no page fallback, so an address the
// table lacks is never answered with the start page. Empty when there is none.
std::optional<ServedFile> shippedFile(std::string_view address);

std::string contentTypeFor(std::string_view path);

// The policy sent with every HTML answer; the digests of the pages' inline
// scripts are computed when the table is built.
std::string_view contentSecurityPolicy();

// Number of entries, for start-up checks and tests.
size_t entryCount();

}  // namespace tavrin::files
