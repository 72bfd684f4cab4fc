#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <string>
#include <string_view>

#include "api/dispatcher.hpp"
#include "core/engine.hpp"
#include "core/store/asset_ref.hpp"

namespace tavrin::api {

namespace {

using store::MediaBlob;

constexpr auto kLongPollTimeout = std::chrono::seconds(25);

// Text arguments may also arrive in the query, which is how a media address
// from assetUrl reaches getAssetBlob with an empty body.
Result<std::string> textArgument(const Arguments& arguments, std::string_view name) {
  if (const Json* value = arguments.optional(name)) {
    if (!value->is_string()) return Failure::error("The argument " + std::string(name) + " must be text.");
    return value->get<std::string>();
  }
  auto it = arguments.request().query.find(std::string(name));
  if (it != arguments.request().query.end()) return it->second;
  return Failure::error("Missing argument: " + std::string(name));
}

// Numbers of a raw-body call come as query text.
Result<double> numberArgument(const Arguments& arguments, std::string_view name) {
  Json value = TAVRIN_TRY(arguments.required(name));
  if (value.is_number()) return value.get<double>();
  if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    double number = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error == std::errc() && end == text.data() + text.size() && std::isfinite(number)) return number;
  }
  return Failure::error("The argument " + std::string(name) + " must be a number.");
}

Result<int64_t> integerArgument(const Arguments& arguments, std::string_view name) {
  double number = TAVRIN_TRY(numberArgument(arguments, name));
  if (std::trunc(number) != number) return Failure::error("The argument " + std::string(name) + " must be a whole number.");
  return static_cast<int64_t>(number);
}

Json orNull(std::optional<Json> value) { return value ? std::move(*value) : Json(nullptr); }

Json headersJson(const std::vector<store::RecordingSession>& headers) {
  Json list = Json::array();
  for (const auto& header : headers) list.push_back(store::toJson(header));
  return list;
}

Bytes asBytes(MediaBlob blob) { return Bytes{std::move(blob.bytes), std::move(blob.type)}; }

std::string percentEncode(std::string_view text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kDigits[c >> 4];
      out += kDigits[c & 0x0f];
    }
  }
  return out;
}

void registerRecordOperations(Dispatcher& dispatcher, Engine& engine) {
  store::LocalStore& store = engine.store();
  dispatcher.add("putRecord", [&store](const Arguments& arguments) -> Result<Json> {
    std::string key = TAVRIN_TRY(textArgument(arguments, "key"));
    TAVRIN_TRY(store.putRecord(key, TAVRIN_TRY(arguments.required("value"))));
    return Json(nullptr);
  });
  dispatcher.add("putRecordInBackground", [&store](const Arguments& arguments) -> Result<Json> {
    std::string key = TAVRIN_TRY(textArgument(arguments, "key"));
    store.putRecordInBackground(key, TAVRIN_TRY(arguments.required("value")));
    return Json(nullptr);
  });
  dispatcher.add("getRecord", [&store](const Arguments& arguments) -> Result<Json> {
    return orNull(TAVRIN_TRY(store.getRecord(TAVRIN_TRY(textArgument(arguments, "key")))));
  });
  dispatcher.add("listRecords", [&store](const Arguments& arguments) -> Result<Json> {
    return store.listRecords(TAVRIN_TRY(textArgument(arguments, "prefix")));
  });
  dispatcher.add("flushWrites", [&store](const Arguments&) -> Result<Json> {
    TAVRIN_TRY(store.flushWrites());
    return Json(nullptr);
  });
  dispatcher.add("saveState", [&store](const Arguments&) -> Result<Json> { return store::toJson(store.saveState()); });
  // Answers when the save state differs from the one the caller last saw.
  dispatcher.add(
      "waitSaveState",
      [&engine](const Arguments& arguments) -> Result<Json> {
        store::SaveState after = TAVRIN_TRY(store::saveStateFromJson(TAVRIN_TRY(arguments.required("after"))));
        return store::toJson(engine.writeQueue().waitForChange(after, kLongPollTimeout));
      },
      OperationOptions{.serialised = false});
}

void registerMediaOperations(Dispatcher& dispatcher, Engine& engine) {
  store::LocalStore& store = engine.store();
  dispatcher.add(
      "putAsset",
      [&store](const Arguments& arguments) -> Result<Json> {
        const auto& query = arguments.request().query;
        auto type = query.find("type");
        auto id = query.find("id");
        std::string ref = TAVRIN_TRY(store.putAsset(arguments.request().body,
                                                    type == query.end() ? "application/octet-stream" : type->second,
                                                    id == query.end() ? std::string() : id->second));
        Json answer = Json::object();
        answer["ref"] = ref;
        return answer;
      },
      OperationOptions{.rawBody = true});
  dispatcher.addBytes("getAssetBlob", [&store](const Arguments& arguments) -> Result<Bytes> {
    return asBytes(TAVRIN_TRY(store.getAssetBlob(TAVRIN_TRY(textArgument(arguments, "ref")))));
  });
  dispatcher.add("deleteAsset", [&store](const Arguments& arguments) -> Result<Json> {
    TAVRIN_TRY(store.deleteAsset(TAVRIN_TRY(textArgument(arguments, "ref"))));
    return Json(nullptr);
  });
  // Stored media cannot be addressed directly by a page: the interface
  // fetches this address through its client and plays the bytes from a
  // temporary blob: address, which it releases when done.
  dispatcher.add("assetUrl", [](const Arguments& arguments) -> Result<Json> {
    std::string ref = TAVRIN_TRY(textArgument(arguments, "ref"));
    if (!store::isAssetRef(ref) && !store::isRecordingRef(ref)) return Json(ref);
    return Json("/api/getAssetBlob?ref=" + percentEncode(ref));
  });
  dispatcher.add("sweepUnreferencedAssets", [&store](const Arguments&) -> Result<Json> {
    return Json(TAVRIN_TRY(store.sweepUnreferencedAssets()));
  });
}

void registerJournalOperations(Dispatcher& dispatcher, Engine& engine) {
  store::Journal& journal = engine.journal();
  dispatcher.add("putJournal", [&journal](const Arguments& arguments) -> Result<Json> {
    TAVRIN_TRY(journal.put(TAVRIN_TRY(textArgument(arguments, "name")), TAVRIN_TRY(arguments.required("value"))));
    return Json(nullptr);
  });
  dispatcher.add("readJournal", [&journal](const Arguments& arguments) -> Result<Json> {
    return orNull(TAVRIN_TRY(journal.read(TAVRIN_TRY(textArgument(arguments, "name")))));
  });
  dispatcher.add("removeJournal", [&journal](const Arguments& arguments) -> Result<Json> {
    TAVRIN_TRY(journal.remove(TAVRIN_TRY(textArgument(arguments, "name"))));
    return Json(nullptr);
  });
}

void registerRecordingOperations(Dispatcher& dispatcher, Engine& engine) {
  store::RecordingStore& recordings = engine.recordings();
  dispatcher.add("createRecording", [&recordings](const Arguments& arguments) -> Result<Json> {
    Json header = TAVRIN_TRY(arguments.required("header"));
    TAVRIN_TRY(recordings.createRecording(TAVRIN_TRY(store::recordingSessionFromJson(header))));
    return Json(nullptr);
  });
  // The block's audio is the raw body; its other fields come in the query.
  dispatcher.add(
      "appendRecordingChunk",
      [&recordings](const Arguments& arguments) -> Result<Json> {
        store::RecordingChunk chunk;
        chunk.sessionId = TAVRIN_TRY(textArgument(arguments, "sessionId"));
        chunk.sequence = TAVRIN_TRY(integerArgument(arguments, "sequence"));
        chunk.timestamp = TAVRIN_TRY(numberArgument(arguments, "timestamp"));
        chunk.duration = TAVRIN_TRY(numberArgument(arguments, "duration"));
        chunk.endTime = TAVRIN_TRY(numberArgument(arguments, "endTime"));
        chunk.blob = arguments.request().body;
        return store::toJson(TAVRIN_TRY(recordings.appendRecordingChunk(chunk)));
      },
      OperationOptions{.rawBody = true});
  dispatcher.add("completeRecording", [&recordings](const Arguments& arguments) -> Result<Json> {
    TAVRIN_TRY(recordings.completeRecording(TAVRIN_TRY(textArgument(arguments, "id"))));
    return Json(nullptr);
  });
  dispatcher.add("recoverRecordings", [&recordings](const Arguments&) -> Result<Json> {
    return headersJson(TAVRIN_TRY(recordings.recoverRecordings()));
  });
  dispatcher.add("recordingsForExam", [&recordings](const Arguments& arguments) -> Result<Json> {
    return headersJson(TAVRIN_TRY(recordings.recordingsForExam(TAVRIN_TRY(textArgument(arguments, "examSessionId")))));
  });
  dispatcher.addBytes("assembleRecording", [&recordings](const Arguments& arguments) -> Result<Bytes> {
    return asBytes(TAVRIN_TRY(recordings.assembleRecording(TAVRIN_TRY(textArgument(arguments, "id")))));
  });
  dispatcher.add("deleteRecording", [&recordings](const Arguments& arguments) -> Result<Json> {
    TAVRIN_TRY(recordings.deleteRecording(TAVRIN_TRY(textArgument(arguments, "id"))));
    return Json(nullptr);
  });
}

void registerClockOperations(Dispatcher& dispatcher, Engine& engine) {
  store::ExamClock& clock = engine.clock();
  dispatcher.add("clockNow", [&clock](const Arguments&) -> Result<Json> { return Json(clock.clockNow()); });
  dispatcher.add("reanchorClock", [&clock](const Arguments& arguments) -> Result<Json> {
    return Json(clock.reanchorClock(static_cast<int64_t>(std::llround(TAVRIN_TRY(numberArgument(arguments, "stored"))))));
  });
}

}  // namespace

void registerStoreOperations(Dispatcher& dispatcher, Engine& engine) {
  registerRecordOperations(dispatcher, engine);
  registerMediaOperations(dispatcher, engine);
  registerJournalOperations(dispatcher, engine);
  registerRecordingOperations(dispatcher, engine);
  registerClockOperations(dispatcher, engine);
}

}  // namespace tavrin::api
