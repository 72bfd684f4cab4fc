/*
 * Derives a bundle's folder and file name from the package's `book` and `test` fields, and its
 * media references from a running number.
 */
#include "core/import/bundle_layout.hpp"

#include "core/common/text.hpp"

namespace tavrin::import {

namespace {

bool keptInFolderName(char32_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' || c == '-';
}

std::string testNumber(const Json& package) { return std::to_string(package.at("test").get<long long>()); }

}  // namespace

std::string bundleFolder(const Json& package) {
  const auto& book = package.at("book").get_ref<const std::string&>();
  std::string folder;
  // The header has no step because decodeUtf8 moves `at` past the whole character it read, however
  // many bytes that took.
  for (size_t at = 0; at < book.size();) {
    char32_t c = text::decodeUtf8(book, at);
    // The cast loses nothing, since every kept character is ASCII.
    folder += keptInFolderName(c) ? static_cast<char>(c) : '_';
  }
  return folder + "/Test-" + testNumber(package);
}

std::string bundleFileName(const Json& package) {
  return package.at("book").get<std::string>() + "-Test-" + testNumber(package) + ".borvan.zip";
}

std::string bundleMediaRef(std::size_t i) { return "bundle:media-" + std::to_string(i); }

}  // namespace tavrin::import
