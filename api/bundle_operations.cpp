#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "api/content_disposition.hpp"
#include "api/dispatcher.hpp"
#include "core/engine.hpp"
#include "core/import/bundle_layout.hpp"
#include "core/import/bundle_reader.hpp"
#include "core/import/library_export.hpp"
#include "core/store/random_id.hpp"

namespace tavrin::api {

namespace {

// A new file in the engine's downloads folder, which only the user can enter.
Result<std::filesystem::path> newDownloadPath(const Engine& engine) {
  std::error_code error;
  std::filesystem::path folder = engine.downloadsFolder();
  std::filesystem::create_directories(folder, error);
  if (!error) std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
  if (error) return Failure::error("The download could not be prepared: " + error.message());
  return folder / (store::randomUuid() + ".borvan.zip");
}

// The bundle is written to a file first and streamed from there: the answer
// never holds more than a piece of it in memory.
Result<Bytes> exportBundle(Engine& engine, const Arguments& arguments) {
  std::string id = TAVRIN_TRY(arguments.text("id"));
  Json package = TAVRIN_TRY(import::libraryTest(engine.store(), id));
  std::filesystem::path file = TAVRIN_TRY(newDownloadPath(engine));
  Result<Unit> written = engine.exportBundle(id, file);
  if (!written.ok()) return written.failure();
  std::shared_ptr<FileBody> body = TAVRIN_TRY(FileBody::adopt(file));
  return Bytes{"", import::kBundleMediaType,
               Headers{{"Content-Disposition", attachmentDisposition(import::bundleFileName(package))}},
               std::move(body)};
}

// The staging as the bundle's second turn finds it: its media go in unless a
// call since the first turn dropped everything staged (a save, a discard,
// another bundle, a restore), which would have dropped them too had the read
// been done at once. The answer is the same either way.
Result<Unit> stageUnlessDropped(content::AssetStaging& staging, std::uint64_t dropped,
                                std::vector<content::StagedAsset>& assets) {
  if (staging.generation() != dropped) return Unit{};
  std::vector<std::string> staged;
  for (content::StagedAsset& asset : assets) {
    if (Result<Unit> held = staging.stage(asset.ref, std::move(asset.blob), asset.ref); !held.ok()) {
      staging.discard(staged);
      return held.failure();
    }
    staged.push_back(asset.ref);
  }
  return Unit{};
}

// Reading a bundle replaces whatever was staged before it: its media wait
// for the save that follows, and what an earlier import left unclaimed goes.
// Unzipping, checking and hashing take seconds for a large bundle, so they
// run beside the serial order, touching nothing stored or staged; the call
// takes two short turns in the order, one to drop what is staged where the
// read begins and one to stage what it read.
Result<Json> readBundle(Engine& engine, const Arguments& arguments, SerialOrder& order) {
  std::uint64_t dropped = order.run([&] {
    content::AssetStaging& staging = engine.library().staging();
    staging.discard();
    return staging.generation();
  });
  Result<import::BundleContents> read = [&] {
    std::string archive = std::move(arguments.request().body);
    return import::readBundle(archive);
  }();
  if (!read.ok()) return read.failure();
  import::BundleContents contents = std::move(read).value();
  Json assets = Json::array();
  for (const content::StagedAsset& asset : contents.assets)
    assets.push_back({{"ref", asset.ref}, {"type", asset.blob.type}, {"size", asset.blob.bytes.size()}});
  TAVRIN_TRY(order.run([&] { return stageUnlessDropped(engine.library().staging(), dropped, contents.assets); }));
  Json answer = Json::object();
  answer["package"] = std::move(contents.package);
  answer["assets"] = std::move(assets);
  return answer;
}

}  // namespace

void registerBundleOperations(Dispatcher& dispatcher, Engine& engine) {
  dispatcher.addBytes("exportBundle",
                      [&engine](const Arguments& arguments) { return exportBundle(engine, arguments); });
  dispatcher.add("readBundle", OrderedStepsOperation([&engine](const Arguments& arguments, SerialOrder& order) {
                   return readBundle(engine, arguments, order);
                 }),
                 OperationOptions{.rawBody = true, .serialised = false, .bodyLimit = kBundleBodyLimit});
}

}  // namespace tavrin::api
