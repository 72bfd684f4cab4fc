/*
 * Exports one library test: the record is loaded and validated, then handed to writeBundle with a
 * LibraryMedia that picks a source for each reference by its form. Asset references go to the
 * database reader, the rest to the shipped-file lookup.
 */
#include "core/import/library_export.hpp"

#include "core/content/package.hpp"
#include "core/import/bundle_writer.hpp"
#include "core/store/asset_ref.hpp"

namespace tavrin::import {

Result<store::MediaBlob> LibraryMedia::shippedFile(const std::string& ref) {
  // An empty shipped_ function counts as a missing file; calling it would throw.
  std::optional<store::MediaBlob> file = shipped_ ? shipped_(ref) : std::nullopt;
  if (!file) return Failure::error("Cannot export " + ref);
  return std::move(*file);
}

Result<store::MediaInfo> LibraryMedia::describe(const std::string& ref) {
  if (store::isAssetRef(ref)) return stored_->describe(ref);
  store::MediaBlob file = TAVRIN_TRY(shippedFile(ref));
  return store::MediaInfo{file.type, file.bytes.size()};
}

// The application's own files are small (the demonstration's recordings);
// they are read whole.
Result<std::unique_ptr<ByteStream>> LibraryMedia::open(const std::string& ref) {
  if (store::isAssetRef(ref)) return stored_->stream(ref);
  store::MediaBlob file = TAVRIN_TRY(shippedFile(ref));
  return std::unique_ptr<ByteStream>(new StringStream(std::move(file.bytes)));
}

Result<Json> libraryTest(store::LocalStore& store, const std::string& id) {
  // A failed read returns the store's own failure, while an empty result means there is no such
  // record.
  std::optional<Json> stored = TAVRIN_TRY(store.getRecord("library:" + id));
  if (!stored) return Failure::error("The library holds no test with the id " + id + ".");
  return content::validatePackage(*stored);
}

Result<Unit> exportLibraryTest(store::LocalStore& store, const std::filesystem::path& databaseFile,
                               const ShippedFiles& shipped, const std::string& id,
                               const std::filesystem::path& destination) {
  Json package = TAVRIN_TRY(libraryTest(store, id));
  // `media` holds `shipped` by reference and is itself a local; both last long enough because
  // writeBundle closes the archive, and so finishes reading media, before it returns.
  LibraryMedia media(TAVRIN_TRY(store::AssetReader::open(databaseFile)), shipped);
  return writeBundle(package, media, destination);
}

}  // namespace tavrin::import
