/*
 * Exposes the engine's stores to the page: records, media, journals, recordings and the exam
 * clock. Each handler reads its arguments, makes its store call and turns the result into JSON or
 * bytes, while a failure at either step leaves through TAVRIN_TRY as the answer. The groups share
 * no state of their own; they capture parts of the engine by reference, so the engine must outlive
 * the dispatcher's use of them. Appending a recording block is the one operation here that touches
 * two stores, and its order matters.
 */
#include <cctype>
#include <chrono>
#include <string>
#include <string_view>

#include "api/dispatcher.hpp"
#include "api/stored_media_answer.hpp"
#include "core/engine.hpp"
#include "core/store/asset_ref.hpp"

namespace tavrin::api {

namespace {

using store::MediaBlob;

// Something not found is answered as null, not as a failure. A caller therefore cannot tell a
// missing record from one whose stored value is null.
Json orNull(std::optional<Json> value) { return value ? std::move(*value) : Json(nullptr); }

// Keeps the order the store gave. Starting from Json::array() makes an empty result [] rather than
// null.
Json headersJson(const std::vector<store::RecordingSession>& headers) {
  Json list = Json::array();
  for (const auto& header : headers) list.push_back(store::toJson(header));
  return list;
}

// Encodes byte by byte, so a character of several UTF-8 bytes becomes several escapes: the bytes
// C3 A9 give %C3%A9.
std::string percentEncode(std::string_view text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  // The bytes must be unsigned: a negative value would be invalid for isalnum and would index
  // outside kDigits after the shift.
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      // The high half comes first. For ':' (0x3A) the shift gives 3 and the mask below gives 10,
      // which makes %3A.
      out += kDigits[c >> 4];
      out += kDigits[c & 0x0f];
    }
  }
  return out;
}

void registerRecordOperations(Dispatcher& dispatcher, Engine& engine) {
  store::LocalStore& store = engine.store();
  dispatcher.add("putRecord", [&store](const Arguments& arguments) -> Result<Json> {
    // Read in a statement of its own, so a missing key is reported before the value is looked at.
    std::string key = TAVRIN_TRY(arguments.text("key"));
    TAVRIN_TRY(store.putRecord(key, TAVRIN_TRY(arguments.required("value"))));
    return Json(nullptr);
  });
  dispatcher.add("putRecordInBackground", [&store](const Arguments& arguments) -> Result<Json> {
    std::string key = TAVRIN_TRY(arguments.text("key"));
    // No result is checked here, so the null answer does not say that the write succeeded.
    // flushWrites, by contrast, passes a failure on to its caller.
    store.putRecordInBackground(key, TAVRIN_TRY(arguments.required("value")));
    return Json(nullptr);
  });
  dispatcher.add("getRecord", [&store](const Arguments& arguments) -> Result<Json> {
    return orNull(TAVRIN_TRY(store.getRecord(TAVRIN_TRY(arguments.text("key")))));
  });
  dispatcher.add("listRecords", [&store](const Arguments& arguments) -> Result<Json> {
    return store.listRecords(TAVRIN_TRY(arguments.text("prefix")));
  });
  dispatcher.add("flushWrites", [&store](const Arguments&) -> Result<Json> {
    TAVRIN_TRY(store.flushWrites());
    return Json(nullptr);
  });
  dispatcher.add("saveState", [&store](const Arguments&) -> Result<Json> { return store::toJson(store.saveState()); });
}

void registerMediaOperations(Dispatcher& dispatcher, Engine& engine) {
  store::LocalStore& store = engine.store();
  dispatcher.add(
      "putAsset",
      [&store](const Arguments& arguments) -> Result<Json> {
        // The body is the file itself, so the other fields are looked up in the query. A missing
        // type or id is passed on as an empty text, not refused.
        const auto& query = arguments.request().query;
        auto type = query.find("type");
        auto id = query.find("id");
        // `name`, the file's, only names it in a refusal.
        auto name = query.find("name");
        // The body is given up to the store here, so nothing after this may read it from the
        // request.
        std::string ref = TAVRIN_TRY(store.putAsset(
            std::move(arguments.request().body), type == query.end() ? std::string() : type->second,
            id == query.end() ? std::string() : id->second, name == query.end() ? "The file" : name->second));
        Json answer = Json::object();
        answer["ref"] = ref;
        return answer;
      },
      OperationOptions{.rawBody = true});
  dispatcher.addBytes("getAssetBlob", [&store](const Arguments& arguments) -> Result<Bytes> {
    return storedMediaAnswer(TAVRIN_TRY(store.getAssetBlob(TAVRIN_TRY(arguments.text("ref")))));
  });
  dispatcher.add("deleteAsset", [&store](const Arguments& arguments) -> Result<Json> {
    TAVRIN_TRY(store.deleteAsset(TAVRIN_TRY(arguments.text("ref"))));
    return Json(nullptr);
  });
  // Stored media cannot be addressed directly by a page: the interface
  // fetches this address through its client and plays the bytes from a
  // temporary blob: address, which it releases when done.
  dispatcher.add("assetUrl", [](const Arguments& arguments) -> Result<Json> {
    std::string ref = TAVRIN_TRY(arguments.text("ref"));
    // Any other text is handed back unchanged, so a caller can pass whatever address it has
    // without sorting it first.
    if (!store::isAssetRef(ref) && !store::isRecordingRef(ref)) return Json(ref);
    // Tied to the getAssetBlob operation and its ref argument above; renaming either there breaks
    // the addresses made here. The reference is encoded because it lands in a query, where a
    // character such as '&' would end it early.
    return Json("/api/getAssetBlob?ref=" + percentEncode(ref));
  });
  dispatcher.add("sweepUnreferencedAssets", [&store](const Arguments&) -> Result<Json> {
    return Json(TAVRIN_TRY(store.sweepUnreferencedAssets()));
  });
}

void registerJournalOperations(Dispatcher& dispatcher, Engine& engine) {
  store::Journal& journal = engine.journal();
  dispatcher.add("putJournal", [&journal](const Arguments& arguments) -> Result<Json> {
    TAVRIN_TRY(journal.put(TAVRIN_TRY(arguments.text("name")), TAVRIN_TRY(arguments.required("value"))));
    return Json(nullptr);
  });
  dispatcher.add("readJournal", [&journal](const Arguments& arguments) -> Result<Json> {
    // A journal that does not exist reads as null through orNull, as a record does.
    return orNull(TAVRIN_TRY(journal.read(TAVRIN_TRY(arguments.text("name")))));
  });
  dispatcher.add("removeJournal", [&journal](const Arguments& arguments) -> Result<Json> {
    TAVRIN_TRY(journal.remove(TAVRIN_TRY(arguments.text("name"))));
    return Json(nullptr);
  });
}

void registerRecordingOperations(Dispatcher& dispatcher, Engine& engine) {
  store::RecordingStore& recordings = engine.recordings();
  productive::WorkStore& work = engine.work();
  dispatcher.add("createRecording", [&recordings](const Arguments& arguments) -> Result<Json> {
    Json header = TAVRIN_TRY(arguments.object("header"));
    // The header passes two checks before the store is asked: it must be an object, then one that
    // recordingSessionFromJson accepts.
    TAVRIN_TRY(recordings.createRecording(TAVRIN_TRY(store::recordingSessionFromJson(header))));
    return Json(nullptr);
  });
  // The block's audio is the raw body; its other fields come in the query.
  // A stored block also updates the running Speaking session's entry of its
  // recording; the answer is the header whatever becomes of that write, which
  // the save state reports.
  dispatcher.add(
      "appendRecordingChunk",
      [&recordings, &work](const Arguments& arguments) -> Result<Json> {
        store::RecordingChunk chunk;
        chunk.sessionId = TAVRIN_TRY(arguments.text("sessionId"));
        // The 0 is the lower bound: numbering may start at 0, and a negative sequence is refused.
        chunk.sequence = TAVRIN_TRY(arguments.wholeNumber("sequence", 0));
        chunk.timestamp = TAVRIN_TRY(arguments.time("timestamp"));
        chunk.duration = TAVRIN_TRY(arguments.number("duration"));
        chunk.endTime = TAVRIN_TRY(arguments.number("endTime"));
        // Taken last, once every field has been accepted, so a refused field returns with nothing
        // appended.
        chunk.blob = std::move(arguments.request().body);
        // A failed append returns here, so the Speaking work is never told of a block that was not
        // stored. What it gets is the header the store answered, not values from the request.
        store::RecordingSession header = TAVRIN_TRY(recordings.appendRecordingChunk(chunk));
        work.noteRecording(header);
        return store::toJson(header);
      },
      OperationOptions{.rawBody = true});
  dispatcher.add("completeRecording", [&recordings](const Arguments& arguments) -> Result<Json> {
    TAVRIN_TRY(recordings.completeRecording(TAVRIN_TRY(arguments.text("id"))));
    return Json(nullptr);
  });
  dispatcher.add("recoverRecordings", [&recordings](const Arguments&) -> Result<Json> {
    return headersJson(TAVRIN_TRY(recordings.recoverRecordings()));
  });
  dispatcher.add("recordingsForExam", [&recordings](const Arguments& arguments) -> Result<Json> {
    return headersJson(TAVRIN_TRY(recordings.recordingsForExam(TAVRIN_TRY(arguments.text("examSessionId")))));
  });
  dispatcher.addBytes("assembleRecording", [&recordings](const Arguments& arguments) -> Result<Bytes> {
    // Goes out through the same storedMediaAnswer as getAssetBlob, so a change there affects both.
    return storedMediaAnswer(TAVRIN_TRY(recordings.assembleRecording(TAVRIN_TRY(arguments.text("id")))));
  });
  dispatcher.add("deleteRecording", [&recordings](const Arguments& arguments) -> Result<Json> {
    TAVRIN_TRY(recordings.deleteRecording(TAVRIN_TRY(arguments.text("id"))));
    return Json(nullptr);
  });
}

void registerClockOperations(Dispatcher& dispatcher, Engine& engine) {
  store::ExamClock& clock = engine.clock();
  dispatcher.add("clockNow", [&clock](const Arguments&) -> Result<Json> { return Json(clock.clockNow()); });
  dispatcher.add("reanchorClock", [&clock](const Arguments& arguments) -> Result<Json> {
    // The stored time is brought to whole milliseconds before the clock sees it.
    return Json(clock.reanchorClock(wholeMilliseconds(TAVRIN_TRY(arguments.time("stored")))));
  });
}

}  // namespace

// The groups use distinct operation names and do not depend on one another, so their order here is
// free.
void registerStoreOperations(Dispatcher& dispatcher, Engine& engine) {
  registerRecordOperations(dispatcher, engine);
  registerMediaOperations(dispatcher, engine);
  registerJournalOperations(dispatcher, engine);
  registerRecordingOperations(dispatcher, engine);
  registerClockOperations(dispatcher, engine);
}

}  // namespace tavrin::api
