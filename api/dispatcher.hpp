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

class Dispatcher;

// The engine's serial order as one call meets it. An operation that runs
// beside the order (serialised = false) does its long work there, touching
// nothing stored or staged, and hands each short step that does to `run`,
// which runs it as an ordered call runs: after the calls that hold or wait for
// the order, before those that come later, with the stores held. Between two
// steps a restore may have replaced the stores, so a step reaches them afresh
// through the engine, never through a reference taken earlier. Inside an
// ordered call a step simply runs, since the call holds the order already.
class SerialOrder {
 public:
  template <class Step>
  auto run(Step&& step) -> decltype(step()) {
    std::optional<decltype(step())> outcome;
    take([&] { outcome.emplace(step()); });
    return std::move(*outcome);
  }

 private:
  friend class Dispatcher;
  SerialOrder(Dispatcher& dispatcher, std::string_view operation, std::shared_lock<std::shared_mutex>* stores)
      : dispatcher_(dispatcher), operation_(operation), stores_(stores) {}
  void take(const std::function<void()>& step);

  Dispatcher& dispatcher_;
  std::string_view operation_;
  // The call's hold of the stores while it runs beside the order; null for
  // an ordered call.
  std::shared_lock<std::shared_mutex>* stores_;
};

// An operation that takes turns in the serial order for its short steps.
using OrderedStepsOperation = std::function<Result<Json>(const Arguments&, SerialOrder&)>;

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
  // up (the page lock, the live link, reading a bundle). Such an operation
  // must be safe to run beside the others; what it changes of the stored or
  // staged state it changes in a step it hands to its SerialOrder.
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
  void add(std::string name, OrderedStepsOperation operation, OperationOptions options);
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

  // Told, with the operation's name, each time a call beside the order asks
  // for a turn in it, before it waits: the call then holds neither the order
  // nor the stores. Set before any call; tests hold a call here to see what
  // the others do meanwhile.
  void setBeforeTurn(std::function<void(std::string_view operation)> hook) { beforeTurn_ = std::move(hook); }

  // Held shared while something outside a call reads the stores (a live
  // link between its answers), so a restore never closes them under it.
  std::shared_lock<std::shared_mutex> holdStores() const { return std::shared_lock(inUse_); }

  // Restores the backup `file` into the engine's folder with the engine to
  // itself: the ordered calls wait, the live links end, and the
  // operations are registered again on the reopened stores. Answers the
  // folder that keeps the replaced data. Both fronts come here: the window
  // with the path chosen in its open dialog, the browser with an upload.
  Result<std::filesystem::path> restoreBackup(const std::filesystem::path& file, const std::string& shownName);
  // Puts back the data the last restore replaced, the same way: answers the
  // folder that keeps the data it replaced in turn.
  Result<std::filesystem::path> undoLastRestore();

 private:
  friend class SerialOrder;
  struct Entry {
    std::function<Result<Response>(const Arguments&, SerialOrder&)> run;
    OperationOptions options;
  };
  // A restore or its undo: given the step that takes the engine alone
  // (called once the swap is sure to go ahead), runs it with the ordered
  // calls held, then registers the operations on the reopened stores.
  using Restart = std::function<Result<std::filesystem::path>(const std::function<void()>& takeEngine)>;
  Result<std::filesystem::path> restartingEngine(const Restart& restart);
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
  std::function<void(std::string_view)> beforeTurn_;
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
