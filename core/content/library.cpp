/*
 * Stores validated packages with a derived summary beside each, the two tied by the fingerprint of
 * the stored package text. The three listings go through eachListedPackage, which runs the
 * clean-up, loads the kept summaries and then walks the packages, validating those that neither a
 * matching summary nor revalidated_ can answer. Saves validate before they write and compute the
 * summary from the very text they store. Those with media end in storeWithAssets, which expects a
 * validated package and checked references.
 */
#include "core/content/library.hpp"

#include "core/common/json_reader.hpp"
#include "core/common/text_fingerprint.hpp"
#include "core/content/library_cleanup.hpp"
#include "core/content/package.hpp"
#include "core/content/package_summary.hpp"

namespace tavrin::content {

namespace {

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

// A parse failure is reported as a damaged record, while a validation failure passes through with
// its own message.
Result<Json> readStoredPackage(std::string_view text) {
  Result<Json> parsed = readJson(text);
  if (!parsed.ok()) return Failure::error("A stored record is damaged: " + parsed.failure().message);
  return validatePackage(parsed.value());
}

Result<Unit> Library::eachListedPackage(bool withTexts, const EachListed& each) {
  TAVRIN_TRY(cleanLegacyLibrary());
  std::map<std::string, KeptSummary, std::less<>> kept;
  TAVRIN_TRY(store_.eachRecordText(std::string(kSummaryPrefix),
                                   [&](std::string_view key, std::string_view text) -> Result<Unit> {
                                     // A summary that cannot be read is left out, so its package
                                     // counts as having none and gets a new one under the same
                                     // key.
                                     if (std::optional<KeptSummary> summary = readKeptSummary(text))
                                       kept.emplace(packageKeyOf(key), std::move(*summary));
                                     return Unit{};
                                   }));

  std::vector<store::LocalStore::RecordText> made;
  auto meet = [&](std::string_view key, std::string_view stored) -> Result<Unit> {
    std::string print = text::fingerprint(stored);
    ListedPackage listed;
    auto summary = kept.find(key);
    bool matches = summary != kept.end() && summary->second.package == print;
    std::optional<KeptSummary> found;
    if (summary != kept.end()) {
      if (matches) found = std::move(summary->second);
      // Erased whether it matched or not: an outdated summary is overwritten through `made`, and
      // what stays in `kept` after the walk has no package.
      kept.erase(summary);
    }
    // With asStored the stored text already is the validated form and can be handed on as it
    // stands. A listing that wants no texts needs just the summary, so it stops here in either
    // case.
    if (found && (found->asStored || !withTexts)) {
      listed.summary = std::move(found->summary);
      listed.validated = stored;
      return each(listed);
    }
    if (found) {
      // The lock is held until `each` returns, because listed.validated points into the map entry
      // and another listing could replace it. The callback must therefore not start a listing
      // itself: the mutex is not recursive.
      std::lock_guard lock(revalidatedMutex_);
      auto known = revalidated_.find(key);
      if (known != revalidated_.end() && known->second.stored == print) {
        listed.summary = std::move(found->summary);
        listed.validated = known->second.validated;
        return each(listed);
      }
    }
    // Counted before the validation, so a package that then fails is counted too.
    ++validatedByListing_;
    Json package = TAVRIN_TRY(readStoredPackage(stored));
    KeptSummary fresh = summaryOfStored(package, stored);
    // A summary that matched can still lead here, when the validated text is wanted and not yet in
    // revalidated_. It is already stored and need not be written again.
    if (!found) made.push_back({summaryKeyOf(key), keptSummaryText(fresh)});
    // Declared outside the branch so that the view handed to `each` stays valid through the call.
    std::string validated;
    if (!fresh.asStored) {
      validated = jsonText(package);
      std::lock_guard lock(revalidatedMutex_);
      revalidated_.insert_or_assign(std::string(key), Revalidated{print, validated});
    }
    listed.summary = std::move(fresh.summary);
    listed.validated = fresh.asStored ? stored : std::string_view(validated);
    return each(listed);
  };
  // New summaries are only collected during this walk and written afterwards. If a package or the
  // callback fails, the walk's error is returned and none of them is stored.
  TAVRIN_TRY(store_.eachRecordText(std::string(kLibraryPrefix), meet));

  // What is left of the kept summaries belongs to no stored package (one
  // removed by the clean-up or by hand) and goes with the new ones.
  if (made.empty() && kept.empty()) return Unit{};
  (void)store_.transaction([&](store::StoreTransaction& changes) -> Result<Unit> {
    for (const store::LocalStore::RecordText& summary : made)
      TAVRIN_TRY(changes.putRecordText(summary.key, summary.text));
    for (const auto& [packageKey, summary] : kept) TAVRIN_TRY(changes.deleteRecord(summaryKeyOf(packageKey)));
    return Unit{};
  });
  return Unit{};
}

Result<std::vector<Json>> Library::testSummaries() {
  std::vector<Json> summaries;
  TAVRIN_TRY(eachListedPackage(false, [&](ListedPackage& listed) -> Result<Unit> {
    summaries.push_back(std::move(listed.summary));
    return Unit{};
  }));
  return summaries;
}

Result<Json> Library::listLibrary() {
  Json packages = Json::array();
  TAVRIN_TRY(eachListedPackage(true, [&](ListedPackage& listed) -> Result<Unit> {
    packages.push_back(TAVRIN_TRY(readJson(listed.validated)));
    return Unit{};
  }));
  return packages;
}

Result<std::string> Library::listLibraryText() {
  std::string listing = "[";
  TAVRIN_TRY(eachListedPackage(true, [&](ListedPackage& listed) -> Result<Unit> {
    // The opening bracket alone has size 1, so the first package gets no comma and an empty
    // library gives "[]".
    if (listing.size() > 1) listing += ',';
    listing += listed.validated;
    return Unit{};
  }));
  listing += ']';
  return listing;
}

Result<Unit> Library::saveToLibrary(const Json& value) {
  Json package = TAVRIN_TRY(validatePackage(value));
  std::string key = libraryKey(package);
  std::string text = jsonText(package);
  // Made from the exact text being stored, and before that text is moved away below, so its
  // fingerprint matches at the next listing.
  std::string summary = keptSummaryText(summaryOfStored(package, text));
  return store_.putRecordTexts({{key, std::move(text)}, {summaryKeyOf(key), std::move(summary)}});
}

Result<Unit> Library::saveToLibraryWithAssets(const Json& value, const std::vector<StagedAsset>& assets) {
  Json package = TAVRIN_TRY(validatePackage(value));
  TAVRIN_TRY(checkAssetRefs(refsOf(assets)));
  return storeWithAssets(package, assets);
}

Result<Unit> Library::saveStagedToLibrary(const Json& value, const std::vector<std::string>& refs) {
  // Taken before anything can fail: each early return below then drops the staged media along with
  // this local map.
  std::map<std::string, store::MediaBlob> staged = staging_.takeAll();
  Json package = TAVRIN_TRY(validatePackage(value));
  TAVRIN_TRY(checkAssetRefs(refs));
  std::vector<StagedAsset> assets;
  assets.reserve(refs.size());
  for (const std::string& ref : refs) {
    auto held = staged.find(ref);
    if (held == staged.end()) return Failure::error("Missing staged file: " + ref);
    // Copied rather than moved, so a reference named twice still finds its bytes the second time.
    assets.push_back(StagedAsset{ref, held->second});
  }
  return storeWithAssets(package, assets);
}

Result<Unit> Library::saveKeepingStaging(const Json& value, const std::vector<std::string>& refs) {
  Json package = TAVRIN_TRY(validatePackage(value));
  TAVRIN_TRY(checkAssetRefs(refs));
  for (const std::string& ref : refs) {
    // All names are checked before any medium is taken, so a missing one leaves the staging
    // untouched. The store is asked only about media that are not staged.
    if (staging_.holds(ref) || TAVRIN_TRY(store_.hasAsset(ref))) continue;
    return Failure::error("Missing staged file: " + ref);
  }
  std::map<std::string, store::MediaBlob> taken = staging_.take(refs);
  std::vector<StagedAsset> assets;
  // Media that were stored by an earlier save are not in `taken` and are not written again.
  for (auto& [ref, blob] : taken) assets.push_back(StagedAsset{ref, std::move(blob)});
  Result<Unit> saved = storeWithAssets(package, assets);
  if (saved.ok()) return saved;
  std::map<std::string, store::MediaBlob> unsaved;
  // storeWithAssets only reads the assets, so after a failure their bytes are still here to be
  // given back.
  for (StagedAsset& asset : assets) unsaved.insert_or_assign(asset.ref, std::move(asset.blob));
  staging_.restore(std::move(unsaved));
  return saved;
}

// Tells only that a record exists under the id; its content is not validated as a package.
Result<bool> Library::holdsTest(const std::string& id) {
  std::optional<Json> record = TAVRIN_TRY(store_.getRecord(std::string(kLibraryPrefix) + id));
  return record.has_value();
}

Result<Unit> Library::storeWithAssets(const Json& package, const std::vector<StagedAsset>& assets) {
  // In the queue's turn: the package cannot land before, or be overwritten
  // by, a record write the caller queued earlier.
  std::string key = libraryKey(package);
  std::string text = jsonText(package);
  std::string summary = keptSummaryText(summaryOfStored(package, text));
  return store_.transaction([&](store::StoreTransaction& changes) -> Result<Unit> {
    // A failure at any step is returned out of the transaction, so neither media nor records stay
    // behind alone. The references must have passed checkAssetRefs, since the storage identifier
    // is derived from them.
    for (const StagedAsset& asset : assets) TAVRIN_TRY(changes.putAsset(store::assetId(asset.ref), asset.blob));
    TAVRIN_TRY(changes.putRecordText(key, text));
    return changes.putRecordText(summaryKeyOf(key), summary);
  });
}

// Each listing calls this before it reads, so retired entries are gone before they could be shown;
// once the marker is stored the call changes nothing.
Result<Unit> Library::cleanLegacyLibrary() {
  return cleanup_.run([this] { return runLegacyLibraryCleanup(store_, journal_); });
}

std::uint64_t Library::cleanupRunsStarted() const { return cleanup_.runsStarted(); }

}  // namespace tavrin::content
