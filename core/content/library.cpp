#include "core/content/library.hpp"

#include "core/content/library_cleanup.hpp"
#include "core/content/package.hpp"

namespace tavrin::content {

namespace {

constexpr std::string_view kLibraryPrefix = "library:";

std::string libraryKey(const Json& package) { return std::string(kLibraryPrefix) + package["id"].get<std::string>(); }

// Only entries of the media store may travel with a package: a recording is
// made by the recorder, never imported.
Result<Unit> checkAssetRefs(const std::vector<std::string>& refs) {
  for (const std::string& ref : refs)
    if (!store::isAssetRef(ref)) return Failure::error("Invalid asset reference.");
  return Unit{};
}

std::vector<std::string> refsOf(const std::vector<StagedAsset>& assets) {
  std::vector<std::string> refs;
  refs.reserve(assets.size());
  for (const StagedAsset& asset : assets) refs.push_back(asset.ref);
  return refs;
}

}  // namespace

Result<Json> Library::listLibrary() {
  TAVRIN_TRY(cleanLegacyLibrary());
  Json stored = TAVRIN_TRY(store_.listRecords(std::string(kLibraryPrefix)));
  Json packages = Json::array();
  for (const Json& value : stored) packages.push_back(TAVRIN_TRY(validatePackage(value)));
  return packages;
}

Result<Unit> Library::saveToLibrary(const Json& value) {
  Json package = TAVRIN_TRY(validatePackage(value));
  return store_.putRecord(libraryKey(package), package);
}

Result<Unit> Library::saveToLibraryWithAssets(const Json& value, const std::vector<StagedAsset>& assets) {
  Json package = TAVRIN_TRY(validatePackage(value));
  TAVRIN_TRY(checkAssetRefs(refsOf(assets)));
  return storeWithAssets(package, assets);
}

Result<Unit> Library::saveStagedToLibrary(const Json& value, const std::vector<std::string>& refs) {
  std::map<std::string, store::MediaBlob> staged = staging_.takeAll();
  Json package = TAVRIN_TRY(validatePackage(value));
  TAVRIN_TRY(checkAssetRefs(refs));
  std::vector<StagedAsset> assets;
  assets.reserve(refs.size());
  for (const std::string& ref : refs) {
    auto held = staged.find(ref);
    if (held == staged.end()) return Failure::error("Missing staged file: " + ref);
    assets.push_back(StagedAsset{ref, held->second});
  }
  return storeWithAssets(package, assets);
}

Result<Unit> Library::storeWithAssets(const Json& package, const std::vector<StagedAsset>& assets) {
  // The package must not land before, or be overwritten by, a record write
  // the caller queued earlier.
  queue_.waitForEarlierWrites();
  return store_.transaction([&](store::StoreTransaction& changes) -> Result<Unit> {
    for (const StagedAsset& asset : assets) TAVRIN_TRY(changes.putAsset(store::assetId(asset.ref), asset.blob));
    return changes.putRecord(libraryKey(package), package);
  });
}

Result<Unit> Library::cleanLegacyLibrary() {
  return cleanup_.run([this] { return runLegacyLibraryCleanup(store_, queue_, journal_); });
}

std::uint64_t Library::cleanupRunsStarted() const { return cleanup_.runsStarted(); }

}  // namespace tavrin::content
