#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "core/common/json.hpp"
#include "core/common/result.hpp"
#include "core/import/bundle_media.hpp"
#include "core/import/shipped_files.hpp"
#include "core/store/local_store.hpp"

namespace tavrin::import {

// The media of library tests: "asset:" references from the local database,
// read piece by piece; any other reference from the application's own files
// (the demonstration's "/demo/part1.m4a"). What neither holds fails with
// "Cannot export " + the reference.
class LibraryMedia final : public MediaReader {
 public:
  LibraryMedia(std::unique_ptr<store::AssetReader> stored, const ShippedFiles& shipped)
      : stored_(std::move(stored)), shipped_(shipped) {}

  Result<store::MediaInfo> describe(const std::string& ref) override;
  Result<std::unique_ptr<ByteStream>> open(const std::string& ref) override;

 private:
  Result<store::MediaBlob> shippedFile(const std::string& ref);

  std::unique_ptr<store::AssetReader> stored_;
  const ShippedFiles& shipped_;
};

// The stored library test `id`, validated; a clear message when the library
// holds none.
Result<Json> libraryTest(store::LocalStore& store, const std::string& id);

// Writes the library test `id` with its media as a bundle at `destination`.
Result<Unit> exportLibraryTest(store::LocalStore& store, const std::filesystem::path& databaseFile,
                               const ShippedFiles& shipped, const std::string& id,
                               const std::filesystem::path& destination);

}  // namespace tavrin::import
