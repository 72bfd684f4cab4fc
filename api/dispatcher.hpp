#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "api/arguments.hpp"
#include "core/common/json.hpp"
#include "core/common/result.hpp"

namespace tavrin {
class Engine;
}

namespace tavrin::api {

// One engine call as it arrives from either front: the operation's name, the
// raw body (a JSON object of named arguments, or file bytes for the operations
// that take them) and the query parameters that carry a raw body's name and type.
struct Request {
  std::string operation;
  std::string body;
  std::map<std::string, std::string> query;
};

struct Response {
  int status = 200;
  std::string contentType = "application/json";
  std::string body;
};

using Operation = std::function<Result<Json>(const Arguments&)>;

// File bytes answered as the raw response body with their media type.
struct Bytes {
  std::string body;
  std::string contentType;
};
using BytesOperation = std::function<Result<Bytes>(const Arguments&)>;

struct OperationOptions {
  // The request body is file bytes (Arguments::request().body); the named
  // arguments come from the query, each as text (see Arguments).
  bool rawBody = false;
  // False only for an operation that waits for something else to happen (a
  // long-poll): holding the serial order while waiting would stall every
  // other call. Such an operation must be safe to run beside the others.
  bool serialised = true;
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
  Response handle(const Request& request);
  // False for an operation that waits for something to happen (a long-poll):
  // a front must not queue it behind, or in front of, the ordered calls.
  bool isSerialised(std::string_view operation) const;

  static Response failure(int status, const Failure& failure);

 private:
  struct Entry {
    std::function<Result<Response>(const Arguments&)> run;
    OperationOptions options;
  };
  std::map<std::string, Entry, std::less<>> operations_;
  std::mutex serial_;
  // Set when the engine may not touch its data folder: every operation that
  // would have needed it answers this instead.
  std::optional<Failure> refusal_;
};

// Each subsystem registers its operations through one of these.
void registerContentOperations(Dispatcher& dispatcher);
void registerObjectiveOperations(Dispatcher& dispatcher);
void registerStoreOperations(Dispatcher& dispatcher, Engine& engine);
void registerExamOperations(Dispatcher& dispatcher, Engine& engine);
void registerWorkOperations(Dispatcher& dispatcher, Engine& engine);
void registerLibraryOperations(Dispatcher& dispatcher, Engine& engine);
void registerInstanceOperations(Dispatcher& dispatcher, Engine& engine);

}  // namespace tavrin::api
