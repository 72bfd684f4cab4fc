#include <fstream>
#include <string>

#include "api/content_disposition.hpp"
#include "api/dispatcher.hpp"
#include "core/engine.hpp"
#include "core/store/backup_format.hpp"
#include "core/store/random_id.hpp"

namespace tavrin::api {

namespace {

constexpr const char* kBackupMediaType = "application/vnd.sqlite3";

// A new file in the engine's downloads folder, which only the user can enter.
Result<std::filesystem::path> newFileInDownloads(const Engine& engine, const std::string& suffix) {
  std::error_code error;
  std::filesystem::path folder = engine.downloadsFolder();
  std::filesystem::create_directories(folder, error);
  if (!error) std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
  if (error) return Failure::error("The backup could not be prepared: " + error.message());
  return folder / (store::randomUuid() + suffix);
}

// The browser's backup: written to a file, then streamed from it as a download.
Result<Bytes> backUpData(Engine& engine) {
  std::filesystem::path file = TAVRIN_TRY(newFileInDownloads(engine, ".sqlite"));
  TAVRIN_TRY(engine.backUpData(file));
  std::shared_ptr<FileBody> body = TAVRIN_TRY(FileBody::adopt(file));
  std::string name = store::backupFileName(engine.time().wallMilliseconds());
  return Bytes{"", kBackupMediaType, Headers{{"Content-Disposition", attachmentDisposition(name)}}, std::move(body)};
}

// The browser's restore: the uploaded file is kept in the downloads folder
// only while it is checked and put in place.
Result<Json> restoreUploadedBackup(Dispatcher& dispatcher, Engine& engine, const Arguments& arguments) {
  std::string name = TAVRIN_TRY(arguments.text("name"));
  std::filesystem::path file = TAVRIN_TRY(newFileInDownloads(engine, ".upload"));
  {
    std::string bytes = std::move(arguments.request().body);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) return Failure::error("The backup " + name + " could not be received. Nothing was restored.");
  }
  Result<std::filesystem::path> replaced = dispatcher.restoreBackup(file, name);
  std::error_code ignored;
  std::filesystem::remove(file, ignored);
  if (!replaced.ok()) return replaced.failure();
  return Json{{"replaced", replaced.value().string()}};
}

// Whether a restore can be undone, and when it was made; null when not.
Json lastRestore(const Engine& engine) {
  std::optional<store::ReplacedData> last = engine.lastRestore();
  if (!last) return nullptr;
  return Json{{"restoredAt", last->restoredAt}, {"replaced", last->folder.string()}};
}

}  // namespace

void registerBackupOperations(Dispatcher& dispatcher, Engine& engine) {
  dispatcher.add("dataFolder",
                 [&engine](const Arguments&) -> Result<Json> { return Json(engine.dataFolder().string()); });
  dispatcher.addBytes("backUpData", [&engine](const Arguments&) { return backUpData(engine); });
  dispatcher.add(
      "restoreBackup",
      [&dispatcher, &engine](const Arguments& arguments) {
        return restoreUploadedBackup(dispatcher, engine, arguments);
      },
      OperationOptions{.rawBody = true, .bodyLimit = kBundleBodyLimit, .restartsEngine = true});
  dispatcher.add("lastRestore", [&engine](const Arguments&) -> Result<Json> { return lastRestore(engine); });
  dispatcher.add(
      "undoLastRestore",
      [&dispatcher](const Arguments&) -> Result<Json> {
        // Taken before the answer is built: leaving in the middle of an
        // initializer list would leak the members already made.
        std::filesystem::path replaced = TAVRIN_TRY(dispatcher.undoLastRestore());
        return Json{{"replaced", replaced.string()}};
      },
      OperationOptions{.restartsEngine = true});
}

}  // namespace tavrin::api
