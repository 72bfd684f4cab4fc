#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "api/arguments.hpp"
#include "api/file_body.hpp"
#include "api/live_stream.hpp"
#include "core/common/json.hpp"
#include "core/common/result.hpp"
#include "core/import/document_readers.hpp"

namespace tavrin {
class Engine;
namespace store {
class TimeSource;
}
}  // namespace tavrin

namespace tavrin::api {

// One engine call as it arrives from either front: the operation's name, the
// raw body (a JSON object of named arguments, or file bytes for the operations
// that take them) and the query parameters that carry a raw body's name and type.
struct Request {
  std::string operation;
  // Mutable so that an operation that keeps the bytes (a staged or stored
  // media file of up to 300 MB) moves them out instead of copying them; after
  // such a call the body is empty.
  mutable std::string body;
  std::map<std::string, std::string> query;
};

using Headers = std::vector<std::pair<std::string, std::string>>;

struct Response {
  int status = 200;
  std::string contentType = "application/json";
  std::string body;
  // Further headers of the answer, such as the file name of a download.
  Headers headers = {};
  // When set, the answer's body is this file instead of `body`: the front
  // streams it, so a bundle of hundreds of MB is never held in memory.
  std::shared_ptr<FileBody> file = nullptr;
  // When set, the answer is this stream instead of `body`: the front sends
  // the status and headers at once, then each piece the stream gives, with
  // no declared length, until it ends (docs/live-link.md).
  std::shared_ptr<LiveStream> stream = nullptr;
};

using Operation = std::function<Result<Json>(const Arguments&)>;

// The JSON text of a value an operation already has written out (a store
// that keeps its published state serialised); the answer is written around it.
struct JsonText {
  std::string text;
};
using SerializedOperation = std::function<Result<JsonText>(const Arguments&)>;

// File bytes answered as the raw response body with their media type, kept
// in memory (`body`) or in a file (`file`).
struct Bytes {
  std::string body;
  std::string contentType;
  Headers headers = {};
  std::shared_ptr<FileBody> file = nullptr;
};
using BytesOperation = std::function<Result<Bytes>(const Arguments&)>;

// An operation whose answer is a stream without an end (a page's live link).
using StreamOperation = std::function<Result<std::shared_ptr<LiveStream>>(const Arguments&)>;

// The header of every answer that names the engine's run, and the query
// parameter in which a page names the run it expects to reach.
inline constexpr std::string_view kRunHeader = "Tavrin-Run";
inline constexpr std::string_view kExpectedRunParameter = "engineRun";
// The answer to a call that expected an engine run this one is not: the
// engine restarted under the page, which must take its state again first.
inline constexpr std::string_view kRestartedMessage =
    "The engine was restarted; the page takes its state again before it sends this.";

// The largest body of a call whose arguments are JSON. Such a body holds at
// most one document: a package with every passage of a module, or an essay of
// well over ten thousand words, is far below this; media never travels in JSON.
inline constexpr std::size_t kJsonBodyLimit = 8 * 1'048'576;
// The largest raw body: the largest media or source file the product accepts (300 MB).
inline constexpr std::size_t kMediaBodyLimit = 314'572'800;
// The largest body of all, a bundle read back (readBundle): its entries may
// expand to 750 MB, and an archive of media that do not compress is barely
// larger than they are.
inline constexpr std::size_t kBundleBodyLimit = 800 * 1'048'576;

struct OperationOptions {
  // The request body is file bytes (Arguments::request().body); the named
  // arguments come from the query, each as text (see Arguments).
  bool rawBody = false;
  // False for an operation that must not wait behind the others or hold them
  // up (the page lock, the live link). Such an operation must be safe to run
  // beside the others.
  bool serialised = true;
  // The largest body a call may send; 0 takes the default for its kind
  // (kMediaBodyLimit for a raw body, kJsonBodyLimit otherwise).
  std::size_t bodyLimit = 0;
  // The operation replaces the engine's stores (a restore) through
  // Dispatcher::restoreBackup, which takes the engine for itself; the
  // dispatcher holds no lock of its own while it runs.
  bool restartsEngine = false;
};

// The operation table. Both fronts call `handle`; operations run one at a time
// in arrival order, as the engine promises its callers.
class Dispatcher {
 public:
  // Only the operations that need no engine (content rules).
  Dispatcher();
  // Every operation, the stored-data ones running on `engine`. When another
  // instance holds the engine's folder, those answer the engine's refusal.
  explicit Dispatcher(Engine& engine);

  void add(std::string name, Operation operation, OperationOptions options = {});
  void addBytes(std::string name, BytesOperation operation, OperationOptions options = {});
  // An operation that answers JSON text it already has.
  void addSerialized(std::string name, SerializedOperation operation);
  // A stream runs beside the ordered calls; its front runs it on a thread of
  // its own for as long as the client listens.
  void addStream(std::string name, StreamOperation operation);
  // Answers one call. An operation may move the request's body out.
  Response handle(const Request& request);
  // False for an operation that runs beside the ordered calls: a front must
  // not queue it behind, or in front of, them.
  bool isSerialised(std::string_view operation) const;
  // The largest body `operation` accepts (the JSON limit for an unknown
  // name). A front refuses a larger body with bodyTooLarge, before reading
  // it where its length is declared.
  std::size_t bodyLimit(std::string_view operation) const;
  Response bodyTooLarge(std::string_view operation) const;

  static Response failure(int status, const Failure& failure);

  // Held shared while something outside a call reads the stores (a live
  // link between its answers), so a restore never closes them under it.
  std::shared_lock<std::shared_mutex> holdStores() const { return std::shared_lock(inUse_); }

  // Restores the backup `file` into the engine's folder with the engine to
  // itself: the ordered calls wait, the live links end, and the
  // operations are registered again on the reopened stores. Answers the
  // folder that keeps the replaced data. Both fronts come here: the window
  // with the path chosen in its open dialog, the browser with an upload.
  Result<std::filesystem::path> restoreBackup(const std::filesystem::path& file, const std::string& shownName);

 private:
  struct Entry {
    std::function<Result<Response>(const Arguments&)> run;
    OperationOptions options;
  };
  void insert(std::string name, Entry entry);
  Response handleCall(const Request& request);
  void registerEngineOperations();
  std::optional<OperationOptions> optionsOf(std::string_view operation) const;

  Engine* engine_ = nullptr;
  // The document readers of a dispatcher without an engine.
  std::unique_ptr<import::DocumentReaders> ownReaders_;
  std::map<std::string, Entry, std::less<>> operations_;
  std::mutex serial_;
  // Held shared by every call while it runs and alone by a restore, which
  // replaces the stores the registered operations refer to. Taken after
  // serial_, never before it.
  mutable std::shared_mutex inUse_;
  // Passed by every call on its way to inUse_ and held by a restore until it
  // is done: a page whose calls keep arriving while the stores close must not
  // keep the restore from ever having them alone.
  std::mutex entrance_;
  // Set when the engine may not touch its data folder: every operation that
  // would have needed it answers this instead.
  std::optional<Failure> refusal_;
};

// Each subsystem registers its operations through one of these.
void registerContentOperations(Dispatcher& dispatcher);
void registerObjectiveOperations(Dispatcher& dispatcher);
// The importer's text tools need no data folder; a new package reads `time`.
void registerImportTextOperations(Dispatcher& dispatcher, store::TimeSource& time, import::DocumentReaders& readers);
void registerStoreOperations(Dispatcher& dispatcher, Engine& engine);
void registerExamOperations(Dispatcher& dispatcher, Engine& engine);
void registerWorkOperations(Dispatcher& dispatcher, Engine& engine);
void registerLibraryOperations(Dispatcher& dispatcher, Engine& engine);
void registerHistoryOperations(Dispatcher& dispatcher, Engine& engine);
void registerBundleOperations(Dispatcher& dispatcher, Engine& engine);
void registerMockOperations(Dispatcher& dispatcher, Engine& engine);
void registerLibraryScreenOperations(Dispatcher& dispatcher, Engine& engine);
void registerInstanceOperations(Dispatcher& dispatcher, Engine& engine);
void registerLinkOperations(Dispatcher& dispatcher, Engine& engine);
void registerSingleSectionOperations(Dispatcher& dispatcher, Engine& engine);
void registerBackupOperations(Dispatcher& dispatcher, Engine& engine);
void registerBookPdfOperations(Dispatcher& dispatcher, Engine& engine);
void registerWholeTestOperations(Dispatcher& dispatcher, Engine& engine);

}  // namespace tavrin::api
