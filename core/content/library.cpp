#include "core/content/library.hpp"

#include "core/common/json_reader.hpp"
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

Result<Json> readStoredPackage(std::string_view text) {
  Result<Json> parsed = readJson(text);
  if (!parsed.ok()) return Failure::error("A stored record is damaged: " + parsed.failure().message);
  return validatePackage(parsed.value());
}

Result<std::vector<std::string>> Library::validatedTexts() {
  TAVRIN_TRY(cleanLegacyLibrary());
  std::vector<store::LocalStore::RecordText> stored = TAVRIN_TRY(store_.listRecordTexts(std::string(kLibraryPrefix)));
  std::lock_guard lock(validatedMutex_);
  std::map<std::string, ValidatedPackage> seen;
  std::vector<std::string> texts;
  texts.reserve(stored.size());
  for (store::LocalStore::RecordText& record : stored) {
    auto known = validated_.find(record.key);
    if (known != validated_.end() && known->second.stored == record.text) {
      texts.push_back(known->second.validated.empty() ? record.text : known->second.validated);
      seen.insert(validated_.extract(known));
      continue;
    }
    ++validatedByListing_;
    std::string validated = jsonText(TAVRIN_TRY(readStoredPackage(record.text)));
    texts.push_back(validated);
    if (validated == record.text) validated.clear();
    seen.emplace(std::move(record.key), ValidatedPackage{std::move(record.text), std::move(validated)});
  }
  // What is no longer stored is forgotten.
  validated_ = std::move(seen);
  return texts;
}

void Library::rememberValidated(const std::string& key, const std::string& text) {
  std::lock_guard lock(validatedMutex_);
  validated_.insert_or_assign(key, ValidatedPackage{text, ""});
}

Result<Json> Library::listLibrary() {
  std::vector<std::string> texts = TAVRIN_TRY(validatedTexts());
  Json packages = Json::array();
  for (const std::string& text : texts) packages.push_back(TAVRIN_TRY(readJson(text)));
  return packages;
}

Result<std::string> Library::listLibraryText() {
  std::vector<std::string> texts = TAVRIN_TRY(validatedTexts());
  std::size_t size = 2;
  for (const std::string& text : texts) size += text.size() + 1;
  std::string listing;
  listing.reserve(size);
  listing += '[';
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) listing += ',';
    listing += texts[i];
  }
  listing += ']';
  return listing;
}

Result<Unit> Library::saveToLibrary(const Json& value) {
  Json package = TAVRIN_TRY(validatePackage(value));
  std::string key = libraryKey(package);
  TAVRIN_TRY(store_.putRecord(key, package));
  rememberValidated(key, jsonText(package));
  return Unit{};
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

Result<Unit> Library::saveKeepingStaging(const Json& value, const std::vector<std::string>& refs) {
  Json package = TAVRIN_TRY(validatePackage(value));
  TAVRIN_TRY(checkAssetRefs(refs));
  for (const std::string& ref : refs) {
    if (staging_.holds(ref) || TAVRIN_TRY(store_.hasAsset(ref))) continue;
    return Failure::error("Missing staged file: " + ref);
  }
  std::map<std::string, store::MediaBlob> taken = staging_.take(refs);
  std::vector<StagedAsset> assets;
  for (auto& [ref, blob] : taken) assets.push_back(StagedAsset{ref, std::move(blob)});
  Result<Unit> saved = storeWithAssets(package, assets);
  if (saved.ok()) return saved;
  std::map<std::string, store::MediaBlob> unsaved;
  for (StagedAsset& asset : assets) unsaved.insert_or_assign(asset.ref, std::move(asset.blob));
  staging_.restore(std::move(unsaved));
  return saved;
}

Result<bool> Library::holdsTest(const std::string& id) {
  std::optional<Json> record = TAVRIN_TRY(store_.getRecord(std::string(kLibraryPrefix) + id));
  return record.has_value();
}

Result<Unit> Library::storeWithAssets(const Json& package, const std::vector<StagedAsset>& assets) {
  // In the queue's turn: the package cannot land before, or be overwritten
  // by, a record write the caller queued earlier.
  TAVRIN_TRY(store_.transaction([&](store::StoreTransaction& changes) -> Result<Unit> {
    for (const StagedAsset& asset : assets) TAVRIN_TRY(changes.putAsset(store::assetId(asset.ref), asset.blob));
    return changes.putRecord(libraryKey(package), package);
  }));
  rememberValidated(libraryKey(package), jsonText(package));
  return Unit{};
}

Result<Unit> Library::cleanLegacyLibrary() {
  return cleanup_.run([this] { return runLegacyLibraryCleanup(store_, journal_); });
}

std::uint64_t Library::cleanupRunsStarted() const { return cleanup_.runsStarted(); }

}  // namespace tavrin::content
