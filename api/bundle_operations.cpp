#include <filesystem>
#include <string>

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

// Reading a bundle replaces whatever was staged before it: its media wait
// for the save that follows, and what an earlier import left unclaimed goes.
Result<Json> readBundle(content::Library& library, const Arguments& arguments) {
  library.staging().discard();
  Result<import::BundleContents> read = [&] {
    std::string archive = std::move(arguments.request().body);
    return import::readBundle(archive);
  }();
  if (!read.ok()) return read.failure();
  import::BundleContents contents = std::move(read).value();
  Json assets = Json::array();
  for (content::StagedAsset& asset : contents.assets) {
    assets.push_back({{"ref", asset.ref}, {"type", asset.blob.type}, {"size", asset.blob.bytes.size()}});
    if (Result<Unit> staged = library.staging().stage(asset.ref, std::move(asset.blob), asset.ref); !staged.ok()) {
      library.staging().discard();
      return staged.failure();
    }
  }
  Json answer = Json::object();
  answer["package"] = std::move(contents.package);
  answer["assets"] = std::move(assets);
  return answer;
}

}  // namespace

void registerBundleOperations(Dispatcher& dispatcher, Engine& engine) {
  dispatcher.addBytes("exportBundle",
                      [&engine](const Arguments& arguments) { return exportBundle(engine, arguments); });
  dispatcher.add(
      "readBundle", [&engine](const Arguments& arguments) { return readBundle(engine.library(), arguments); },
      OperationOptions{.rawBody = true, .bodyLimit = kBundleBodyLimit});
}

}  // namespace tavrin::api
