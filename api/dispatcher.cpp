#include "api/dispatcher.hpp"

#include <exception>

#include "core/common/json_reader.hpp"
#include "core/engine.hpp"

namespace tavrin::api {

namespace {

// Written around the value's own text: a session answer carries its whole
// paper, and copying it into an envelope first would double the work.
Response success(const std::string& valueText) {
  std::string body = "{\"value\":";
  // Room for the whole answer at once: for the text [1] that is 9 + 3 + 1 = 13 bytes.
  body.reserve(body.size() + valueText.size() + 1);
  body += valueText;
  body += '}';
  return Response{200, "application/json", std::move(body)};
}
Response success(const Json& value) { return success(jsonText(value)); }

// Rounds down, which is exact for limits that are whole megabytes: 314'572'800 gives 300.
std::string megabytes(std::size_t bytes) { return std::to_string(bytes / 1'048'576); }

}  // namespace

Dispatcher::Dispatcher() : ownReaders_(std::make_unique<import::DocumentReaders>()) {
  registerContentOperations(*this);
  registerObjectiveOperations(*this);
  registerImportTextOperations(*this, store::systemTimeSource(), *ownReaders_);
}

Dispatcher::Dispatcher(Engine& engine) : engine_(&engine) {
  registerContentOperations(*this);
  registerObjectiveOperations(*this);
  registerImportTextOperations(*this, engine.time(), engine.documentReaders());
  registerInstanceOperations(*this, engine);
  // The stores of a refused engine were never opened; their operations are
  // not registered at all, so none can reach them.
  if (!engine.ownsDataFolder()) {
    refusal_ = *engine.lockRefusal();
    return;
  }
  registerEngineOperations();
  // Once: a link reads whichever stores are open, and ends when a restore
  // closes them.
  registerLinkOperations(*this, engine);
}

// Run again after a restore: each subsystem's operations hold references to
// the stores they were registered on.
void Dispatcher::registerEngineOperations() {
  Engine& engine = *engine_;
  registerStoreOperations(*this, engine);
  registerExamOperations(*this, engine);
  registerWorkOperations(*this, engine);
  registerLibraryOperations(*this, engine);
  registerBundleOperations(*this, engine);
  registerMockOperations(*this, engine);
  registerLibraryScreenOperations(*this, engine);
  registerHistoryOperations(*this, engine);
  registerSingleSectionOperations(*this, engine);
  registerBackupOperations(*this, engine);
  registerBookPdfOperations(*this, engine);
  registerWholeTestOperations(*this, engine);
}

Result<std::filesystem::path> Dispatcher::restoreBackup(const std::filesystem::path& file,
                                                        const std::string& shownName) {
  return restartingEngine(
      [&](const std::function<void()>& takeEngine) { return engine_->restoreBackup(file, shownName, takeEngine); });
}

Result<std::filesystem::path> Dispatcher::undoLastRestore() {
  return restartingEngine(
      [&](const std::function<void()>& takeEngine) { return engine_->undoLastRestore(takeEngine); });
}

Result<std::filesystem::path> Dispatcher::restartingEngine(const Restart& restart) {
  if (engine_ == nullptr) return Failure::error("No data folder is open.");
  std::lock_guard serial(serial_);
  std::unique_lock entrance(entrance_, std::defer_lock);
  std::unique_lock alone(inUse_, std::defer_lock);
  Result<std::filesystem::path> replaced = restart([&] {
    entrance.lock();
    engine_->releaseWaiters();
    alone.lock();
  });
  // Once the stores were closed they are new ones, whether or not the swap went through.
  if (alone.owns_lock()) registerEngineOperations();
  return replaced;
}

void Dispatcher::insert(std::string name, Entry entry) {
  // Zero is replaced here, so handle and bodyLimit read a final figure.
  if (entry.options.bodyLimit == 0) entry.options.bodyLimit = entry.options.rawBody ? kMediaBodyLimit : kJsonBodyLimit;
  operations_.insert_or_assign(std::move(name), std::move(entry));
}

void Dispatcher::add(std::string name, Operation operation, OperationOptions options) {
  auto run = [operation = std::move(operation)](const Arguments& arguments, SerialOrder&) -> Result<Response> {
    return success(TAVRIN_TRY(operation(arguments)));
  };
  insert(std::move(name), Entry{std::move(run), options});
}

void Dispatcher::add(std::string name, OrderedStepsOperation operation, OperationOptions options) {
  auto run = [operation = std::move(operation)](const Arguments& arguments, SerialOrder& order) -> Result<Response> {
    return success(TAVRIN_TRY(operation(arguments, order)));
  };
  insert(std::move(name), Entry{std::move(run), options});
}

void Dispatcher::addSerialized(std::string name, SerializedOperation operation) {
  auto run = [operation = std::move(operation)](const Arguments& arguments, SerialOrder&) -> Result<Response> {
    return success(TAVRIN_TRY(operation(arguments)).text);
  };
  insert(std::move(name), Entry{std::move(run), {}});
}

void Dispatcher::addBytes(std::string name, BytesOperation operation, OperationOptions options) {
  auto run = [operation = std::move(operation)](const Arguments& arguments, SerialOrder&) -> Result<Response> {
    Bytes bytes = TAVRIN_TRY(operation(arguments));
    return Response{200, std::move(bytes.contentType), std::move(bytes.body), std::move(bytes.headers),
                    std::move(bytes.file)};
  };
  insert(std::move(name), Entry{std::move(run), options});
}

Response Dispatcher::failure(int status, const Failure& failure) {
  Json error = Json::object();
  error["kind"] = failure.kind;
  error["message"] = failure.message;
  Json envelope = Json::object();
  envelope["error"] = error;
  return Response{status, "application/json", jsonText(envelope)};
}

std::optional<OperationOptions> Dispatcher::optionsOf(std::string_view operation) const {
  std::shared_lock use(inUse_);
  auto it = operations_.find(operation);
  if (it == operations_.end()) return std::nullopt;
  return it->second.options;
}

bool Dispatcher::isSerialised(std::string_view operation) const {
  std::optional<OperationOptions> options = optionsOf(operation);
  return !options || options->serialised;
}

std::size_t Dispatcher::bodyLimit(std::string_view operation) const {
  std::optional<OperationOptions> options = optionsOf(operation);
  return options ? options->bodyLimit : kJsonBodyLimit;
}

Response Dispatcher::bodyTooLarge(std::string_view operation) const {
  return failure(413, Failure::error("The request body of " + std::string(operation) + " is larger than " +
                                     megabytes(bodyLimit(operation)) + " MB."));
}

void Dispatcher::addStream(std::string name, StreamOperation operation) {
  auto run = [operation = std::move(operation)](const Arguments& arguments, SerialOrder&) -> Result<Response> {
    Response response{200, "application/x-ndjson", {}};
    response.stream = TAVRIN_TRY(operation(arguments));
    return response;
  };
  insert(std::move(name), Entry{std::move(run), OperationOptions{.serialised = false}});
}

// Every answer names the engine's run, so a page notices a restart from any
// answer, not only from its live link. A call that names another run is not
// run at all: it was meant for an engine whose state the page has not taken
// again from this one (a change typed before a restart, sent after it).
Response Dispatcher::handle(const Request& request) {
  if (engine_ == nullptr) return handleCall(request);
  const std::string& run = engine_->runId();
  auto expected = request.query.find(std::string(kExpectedRunParameter));
  Response response = expected != request.query.end() && expected->second != run
                          ? failure(409, Failure::error(std::string(kRestartedMessage)))
                          : handleCall(request);
  response.headers.emplace_back(kRunHeader, run);
  return response;
}

Response Dispatcher::handleCall(const Request& request) {
  std::optional<OperationOptions> options = optionsOf(request.operation);
  if (!options) {
    if (refusal_) return failure(409, *refusal_);
    return failure(404, Failure::error("Unknown operation: " + request.operation));
  }
  if (request.body.size() > options->bodyLimit) return bodyTooLarge(request.operation);
  Json arguments = Json::object();
  // A raw body's arguments are read from the query by Arguments itself.
  if (!options->rawBody && !request.body.empty()) {
    Result<Json> parsed = readJson(request.body);
    if (!parsed.ok())
      return failure(400, Failure::error("The request body is not valid JSON: " + parsed.failure().message));
    arguments = std::move(parsed).value();
    if (!arguments.is_object())
      return failure(400, Failure::error("The request body must be a JSON object of named arguments."));
  }

  std::unique_lock lock(serial_, std::defer_lock);
  std::shared_lock use(inUse_, std::defer_lock);
  if (options->serialised && !options->restartsEngine) lock.lock();
  if (!options->restartsEngine) {
    std::lock_guard entering(entrance_);
    use.lock();
  }
  // Found again under the locks: a restore in between has replaced the
  // entry, and the one found first may refer to stores that are gone.
  // An operation that restarts the engine runs from a copy, since its own
  // entry is replaced while it runs; so does one beside the order, which
  // lets go of the stores while it waits for a turn.
  std::optional<Entry> copied;
  if (!use.owns_lock()) {
    std::shared_lock briefly(inUse_);
    copied = operations_.find(request.operation)->second;
  } else if (!options->serialised) {
    copied = operations_.find(request.operation)->second;
  }
  const Entry& entry = copied ? *copied : operations_.find(request.operation)->second;
  SerialOrder order(*this, request.operation, use.owns_lock() && !options->serialised ? &use : nullptr);
  try {
    Result<Response> result = entry.run(Arguments(arguments, request), order);
    if (!result.ok()) return failure(400, result.failure());
    return std::move(result).value();
  } catch (const std::exception& e) {
    return failure(500, Failure::error(std::string("Internal error: ") + e.what()));
  }
}

// A call beside the order holds the stores shared while it runs, and the
// order is taken before the stores, never after: the call lets go of them
// first, or a restore holding the order and waiting for the stores alone
// would wait for it forever. It takes them again through the entrance, as
// every call does, and keeps them once the step is done.
void SerialOrder::take(const std::function<void()>& step) {
  if (stores_ == nullptr) return step();
  stores_->unlock();
  if (dispatcher_.beforeTurn_) dispatcher_.beforeTurn_(operation_);
  std::lock_guard turn(dispatcher_.serial_);
  {
    std::lock_guard entering(dispatcher_.entrance_);
    stores_->lock();
  }
  step();
}

}  // namespace tavrin::api
