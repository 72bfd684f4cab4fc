#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/common/json.hpp"
#include "core/common/result.hpp"
#include "core/common/shared_run.hpp"
#include "core/content/library_staging.hpp"
#include "core/store/asset_ref.hpp"
#include "core/store/journal.hpp"
#include "core/store/local_store.hpp"
#include "core/store/write_queue.hpp"

namespace tavrin::content {

// A media file waiting to be stored with a package: `ref` is the AssetRef the
// package uses for it ("asset:" + the identifier to store it under).
struct StagedAsset {
  std::string ref;
  store::MediaBlob blob;
};

// The user's test library: validated packages stored as the records
// "library:" + id, and the one-time removal of entries earlier versions
// shipped. One per engine, so every caller of the clean-up shares its runs.
class Library {
 public:
  Library(store::LocalStore& store, store::WriteQueue& queue, store::Journal& journal)
      : store_(store), queue_(queue), journal_(journal) {}

  // Every stored package in ascending key order, each validated; one invalid
  // package fails the whole listing with its error.
  Result<Json> listLibrary();
  // A queued write of the validated package; a failure also shows in the
  // save state.
  Result<Unit> saveToLibrary(const Json& value);
  // The package and all its media in one transaction after the queued
  // writes, or nothing at all; outside the queue and its save state.
  Result<Unit> saveToLibraryWithAssets(const Json& value, const std::vector<StagedAsset>& assets);
  // The same with media staged earlier, named by their references. Whatever
  // the outcome, everything staged is dropped.
  Result<Unit> saveStagedToLibrary(const Json& value, const std::vector<std::string>& refs);
  AssetStaging& staging() { return staging_; }

  // Removes the retired built-in entries once. A call made while a run is in
  // progress waits for it and shares its outcome, failure included; the
  // next call after a run starts a new one, which stops at once when the
  // marker is stored.
  Result<Unit> cleanLegacyLibrary();
  // How many runs have started in this engine, shared ones counted once.
  std::uint64_t cleanupRunsStarted() const;

 private:
  Result<Unit> storeWithAssets(const Json& package, const std::vector<StagedAsset>& assets);

  store::LocalStore& store_;
  store::WriteQueue& queue_;
  store::Journal& journal_;
  AssetStaging staging_;

  SharedRun<Unit> cleanup_{"The library clean-up stopped unexpectedly"};
};

}  // namespace tavrin::content
