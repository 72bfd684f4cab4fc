#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/json.hpp"
#include "core/common/result.hpp"
#include "core/common/shared_run.hpp"
#include "core/content/library_staging.hpp"
#include "core/store/asset_ref.hpp"
#include "core/store/journal.hpp"
#include "core/store/local_store.hpp"

namespace tavrin::content {

// A media file waiting to be stored with a package: `ref` is the AssetRef the
// package uses for it ("asset:" + the identifier to store it under).
struct StagedAsset {
  std::string ref;
  store::MediaBlob blob;
};

// A package as the library reads it from its stored JSON text: parsed and
// validated, or the failure a listing of it gives.
Result<Json> readStoredPackage(std::string_view text);

// The user's test library: validated packages stored as the records
// "library:" + id, and the one-time removal of entries earlier versions
// shipped. One per engine, so every caller of the clean-up shares its runs.
class Library {
 public:
  Library(store::LocalStore& store, store::Journal& journal) : store_(store), journal_(journal) {}

  // Every stored package in ascending key order, each validated; one invalid
  // package fails the whole listing with its error.
  Result<Json> listLibrary();
  // The same listing as JSON text, written from the stored texts without
  // parsing them again.
  Result<std::string> listLibraryText();
  // What the library screen shows of every stored package, in ascending key
  // order (content::packageSummary), read from the summaries kept beside
  // the packages. A package whose summary is missing or was made from
  // another text is validated, and its summary stored, then; one invalid
  // package fails the whole listing with its error, as listLibrary does.
  Result<std::vector<Json>> testSummaries();
  // A queued write of the validated package; a failure also shows in the
  // save state.
  Result<Unit> saveToLibrary(const Json& value);
  // The package and all its media in one transaction after the queued
  // writes, or nothing at all; its failure is the caller's answer and stays
  // out of the save state.
  Result<Unit> saveToLibraryWithAssets(const Json& value, const std::vector<StagedAsset>& assets);
  // The same with media staged earlier, named by their references. Whatever
  // the outcome, everything staged is dropped.
  Result<Unit> saveStagedToLibrary(const Json& value, const std::vector<std::string>& refs);
  // The package with those named media that are staged, in one
  // transaction. Unlike saveStagedToLibrary, the rest of the staging stays,
  // and a failed save puts the named media back: an import whose files are
  // staged as they are added can be retried as it stands. A named medium
  // that is not staged must be stored already (an earlier save of the same
  // import took it), else "Missing staged file: <ref>".
  Result<Unit> saveKeepingStaging(const Json& value, const std::vector<std::string>& refs);
  // Whether the library holds a test with this id.
  Result<bool> holdsTest(const std::string& id);
  AssetStaging& staging() { return staging_; }

  // Removes the retired built-in entries once. A call made while a run is in
  // progress waits for it and shares its outcome, failure included; the
  // next call after a run starts a new one, which stops at once when the
  // marker is stored.
  Result<Unit> cleanLegacyLibrary();
  // How many runs have started in this engine, shared ones counted once.
  std::uint64_t cleanupRunsStarted() const;
  // How many stored packages listings have validated, for tests and
  // diagnostics: a package the library stored itself, or one whose kept
  // summary still matches its stored text, is not validated again.
  std::uint64_t packagesValidatedByListing() const { return validatedByListing_; }

 private:
  Result<Unit> storeWithAssets(const Json& package, const std::vector<StagedAsset>& assets);

  // One stored package as a listing meets it: its summary and, when the
  // listing asked for them, the validated package's text.
  struct ListedPackage {
    Json summary;
    std::string_view validated;
  };
  using EachListed = std::function<Result<Unit>(ListedPackage& listed)>;
  // Every stored package in key order, from its kept summary where that
  // matches the stored text; the summaries made on the way are stored after
  // the reading, and a failure to store them only means they are made again
  // next time.
  Result<Unit> eachListedPackage(bool withTexts, const EachListed& each);

  store::LocalStore& store_;
  store::Journal& journal_;
  AssetStaging staging_;

  // The few packages whose stored text is not their validated form (written
  // past the library without the defaults validation fills in): their
  // validated text, by key, with the fingerprint of the stored text it was
  // made from, so a full listing need not validate them each time. Every
  // package the library stores itself is stored validated and is never here.
  struct Revalidated {
    std::string stored;
    std::string validated;
  };
  std::mutex revalidatedMutex_;
  std::map<std::string, Revalidated, std::less<>> revalidated_;
  std::atomic<std::uint64_t> validatedByListing_ = 0;

  SharedRun<Unit> cleanup_{"The library clean-up stopped unexpectedly"};
};

}  // namespace tavrin::content
