/*
 * Imports a folder in two passes: it lists the files with their sizes, then reads and adds them
 * one at a time. Nothing is staged until the listing and the size check have succeeded, so those
 * failures need no cleanup. From then on, the refs staged so far are remembered, and the first
 * failure discards them all.
 */
#include "core/import/source_folder.hpp"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <utility>

#include "core/common/text.hpp"

namespace tavrin::import {

namespace {

struct FolderFile {
  std::string name;
  std::filesystem::path path;
  std::uintmax_t size;
};

Result<std::vector<FolderFile>> listFolder(const std::filesystem::path& folder) {
  std::error_code error;
  std::vector<FolderFile> files;
  // Names are taken relative to the parent so that they start with the folder's own name:
  // "reading/a.txt" inside "Test 1" becomes "Test 1/reading/a.txt".
  std::filesystem::path parent = folder.parent_path();
  auto options = std::filesystem::directory_options::skip_permission_denied;
  for (std::filesystem::recursive_directory_iterator walk(folder, options, error), end; !error && walk != end;
       walk.increment(error)) {
    // Folders get no entry of their own, though the walk still descends into them. A link to a
    // file counts as a file, while links to folders are not followed.
    if (!walk->is_regular_file(error)) continue;
    std::uintmax_t size = walk->file_size(error);
    // Leaves before the next increment, which would overwrite the error and hide it from the check
    // after the loop.
    if (error) break;
    files.push_back({walk->path().lexically_relative(parent).generic_string(), walk->path(), size});
  }
  if (error) return Failure::error("The folder could not be read: " + error.message());
  // Directory order is unspecified, so sorting makes the result repeatable. Names compare by
  // character code: "part10" comes before "part2".
  std::sort(files.begin(), files.end(), [](const FolderFile& a, const FolderFile& b) { return a.name < b.name; });
  return files;
}

Result<std::string> readBytes(const FolderFile& file) {
  std::ifstream in(file.path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that cannot be opened yields no bytes, just like an empty one; the stream's failure
  // flag tells them apart.
  if (!in.good() && !in.eof()) return Failure::error(file.name + " could not be read.");
  return bytes;
}

}  // namespace

std::string mediaTypeOfName(std::string_view name) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kTypes = {{
      {".mp3", "audio/mpeg"},
      {".m4a", "audio/mp4"},
      {".wav", "audio/wav"},
      {".webm", "audio/webm"},
      {".ogg", "audio/ogg"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".webp", "image/webp"},
      {".gif", "image/gif"},
  }};
  std::string lowered = text::toLower(text::wellFormedUtf8(name));
  // No extension in the table is the ending of another, so their order does not matter. "Part
  // 1.MP3" gives "audio/mpeg" after lowering.
  for (auto [extension, type] : kTypes)
    if (lowered.ends_with(extension)) return std::string(type);
  return "";
}

Result<std::vector<AddedFile>> addSourceFolder(const std::filesystem::path& folder, content::AssetStaging& staging,
                                               DocumentReaders& readers) {
  std::vector<FolderFile> files = TAVRIN_TRY(listFolder(folder));
  for (const FolderFile& file : files)
    if (file.size > kLargestSourceFile) return Failure::error(file.name + " exceeds 300 MB.");
  std::vector<AddedFile> added;
  std::vector<std::string> staged;
  for (const FolderFile& file : files) {
    Result<std::string> bytes = readBytes(file);
    // A failed read is turned into the same result type as a failed add, so both go through the
    // one rollback below.
    Result<AddedFile> one =
        bytes.ok() ? addSourceFile(file.name, mediaTypeOfName(file.name), std::move(bytes.value()), staging, readers)
                   : Result<AddedFile>(bytes.failure());
    if (!one.ok()) {
      staging.discard(staged);
      return one.failure();
    }
    // An empty ref leaves nothing to discard later. The ref must be copied before the next line
    // moves the value away.
    if (!one.value().file.ref.empty()) staged.push_back(one.value().file.ref);
    added.push_back(std::move(one.value()));
  }
  return added;
}

}  // namespace tavrin::import
