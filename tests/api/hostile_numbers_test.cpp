// Every operation that takes a number, fed the values a hostile or broken
// caller sends: each is either refused with its message before it reaches a
// store, or accepted and answered normally. Nothing may reach an undefined
// conversion (the sanitizer build runs this table too).
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/support/exam_fixture.hpp"
#include "tests/support/mock_package.hpp"
#include "tests/support/recording_blocks.hpp"

namespace tavrin::testing {
namespace {

// The hostile values, as a JSON body carries them and as query text.
enum Value {
  k1e300,
  kMinus1e300,
  kNaNText,
  // 2^53 is the first whole number past the accepted range. 2^53 + 1 has no double of its own and
  // rounds to this value, so the two could not be told apart after parsing.
  kTwoTo53,
  // One more than the largest int64_t, so a plain cast of it from double to int64_t would be
  // undefined behaviour.
  kTwoTo63,
  kMinusOne,
  kHalf,
  kTwelveText,
  kNull,
  kTrue,
  kHugeArray
};

// One value in both forms it can arrive in. Operations with a JSON body take `json`, recording
// blocks take `query`, and `id` is what the accepted sets are keyed by.
struct Hostile {
  Value id;
  const char* label;
  Json json;
  std::string query;
};

// The list is built once, on the first call, and handed out by reference, because the loop below
// asks for it again for each case and one entry holds 100000 elements.
const std::vector<Hostile>& hostileValues() {
  static const std::vector<Hostile> values = [] {
    Json huge = Json::array();
    // Each element is itself a valid number of 0 or more, so an operation that takes a list of
    // numbers can refuse this one only for its length.
    for (int i = 0; i < 100'000; ++i) huge.push_back(0);
    std::string hugeText = huge.dump();
    return std::vector<Hostile>{
        {k1e300, "1e300", Json(1e300), "1e300"},
        {kMinus1e300, "-1e300", Json(-1e300), "-1e300"},
        {kNaNText, "\"NaN\"", Json("NaN"), "NaN"},
        {kTwoTo53, "2^53", Json(9007199254740992ull), "9007199254740992"},
        {kTwoTo63, "2^63", Json(9223372036854775808ull), "9223372036854775808"},
        {kMinusOne, "-1", Json(-1), "-1"},
        {kHalf, "0.5", Json(0.5), "0.5"},
        {kTwelveText, "\"12\"", Json("12"), "12"},
        {kNull, "null", Json(nullptr), "null"},
        {kTrue, "true", Json(true), "true"},
        {kHugeArray, "a list of 100000 zeros", huge, hugeText},
    };
  }();
  return values;
}

// Which hostile values each rule lets through.
const std::set<Value> kWholeNumber = {kMinusOne};
// For arguments whose range shuts out the whole table. With 0 to 100000, for example, -1 is too
// low, 2^53 too high and 0.5 not whole.
const std::set<Value> kNone = {};
// Size does not matter to this rule: 1e300 is still a finite double. What it refuses is the wrong
// kind, namely text, null, true and a list.
const std::set<Value> kFiniteNumber = {k1e300, kMinus1e300, kTwoTo53, kTwoTo63, kMinusOne, kHalf};
// 0.5 is the only entry of the table that is a number from 0 to 1.
const std::set<Value> kFraction = {kHalf};
// 0.5 passes because a time need not be whole. 2^53 is refused, since 9007199254740992 lies above
// the upper bound of 253402300799999.
const std::set<Value> kTime = {kHalf};

// In a query every number arrives as text, so "12" there is twelve.
std::set<Value> asQueryText(std::set<Value> accepted) {
  // The set came in by value, so the shared constants stay as they are. Only "12" changes sides:
  // "NaN", "null" and "true" are no numbers as query text either.
  accepted.insert(kTwelveText);
  return accepted;
}

// The defaults describe a plain success, status 200 with no message, so `Outcome{}` is what the
// loop expects of an accepted value without an entry of its own.
struct Outcome {
  int status = 200;
  std::string message;
};

// One row of the table: a single argument of one operation. A hostile value outside `accepted`
// must be answered with status 400 and exactly `refusal`.
struct Case {
  std::string operation;
  std::string argument;
  // The call with the hostile value in place.
  std::function<api::Request(const Hostile&)> request;
  // Accepted means that the number rule lets the value through. A later check may still refuse it
  // in other words, and such values are also listed in `acceptedOutcomes`.
  std::set<Value> accepted;
  // The answer to every value the rule refuses.
  std::string refusal;
  // The answer to an accepted value, where it is not a plain success.
  std::map<Value, Outcome> acceptedOutcomes = {};
};

// The builders below return closures rather than finished requests, so one row can make a new
// request for each hostile value. The closures hold `this` and must not outlive the fixture.
class HostileNumbers : public ExamFixture {
 protected:
  // The arguments travel in the body and the query stays empty, which is the opposite of how a
  // recording block is sent.
  api::Request body(const std::string& operation, Json arguments) {
    return api::Request{operation, arguments.dump(), {}};
  }

  // A call whose argument `path` (a.b for a field of an object) is `value`.
  std::function<api::Request(const Hostile&)> with(const std::string& operation, Json arguments,
                                                   const std::string& name, const std::string& field = "") {
    return [=, this](const Hostile& hostile) {
      // The edit is made on a copy, so each hostile value starts from the same valid arguments and
      // nothing is left over from the value before.
      Json call = arguments;
      // With a field, the value goes one level down. The exam.start rows pass no "options" at all,
      // so indexing creates that object with the hostile field as its only member.
      if (field.empty())
        call[name] = hostile.json;
      else
        call[name][field] = hostile.json;
      return body(operation, call);
    };
  }

  Json recordingHeader(const std::string& id) {
    // The member hides the free function of the same name, so the call has to be qualified to
    // reach the one that takes five arguments.
    return tavrin::testing::recordingHeader(id, "work-1", 1700000000000, "Describe a journey.", 2);
  }

  // Each call gets a recording of its own, so an accepted block is block 0 of
  // a fresh recording.
  std::function<api::Request(const Hostile&)> chunk(const std::string& name) {
    return [=, this](const Hostile& hostile) {
      // The number is taken when the request is built, not when the row is, so each hostile value
      // gets its own id.
      std::string id = "rec-" + std::to_string(++recordings_);
      // This has to be an EXPECT: a failing ASSERT returns without a value, which does not compile
      // in a lambda that returns a request.
      EXPECT_TRUE(call("createRecording", {{"header", recordingHeader(id)}}).ok());
      // A complete, valid first block, stamped 500 ms after the header's start. Only one entry is
      // replaced afterwards, so a refusal can come from that argument alone.
      std::map<std::string, std::string> query = {{"sessionId", id},
                                                  {"sequence", "0"},
                                                  {"timestamp", "1700000000500"},
                                                  {"duration", "0.5"},
                                                  {"endTime", "0.5"}};
      query[name] = hostile.query;
      // The count constructor gives a body of 100 real zero bytes, where a literal would end at
      // its first zero.
      return api::Request{"appendRecordingChunk", std::string(100, '\0'), query};
    };
  }

  std::function<api::Request(const Hostile&)> header(const std::string& field) {
    return [=, this](const Hostile& hostile) {
      // A new id keeps an accepted header from meeting a recording that an earlier value created.
      // The prefix keeps these ids apart from those of `chunk`, which uses the same counter.
      Json h = recordingHeader("header-" + std::to_string(++recordings_));
      h[field] = hostile.json;
      return body("createRecording", {{"header", h}});
    };
  }

  // A full mock whose first recording measured `value`.
  std::function<api::Request(const Hostile&)> firstRecording() {
    return [=, this](const Hostile& hostile) {
      // The other three durations are valid, so the answer depends on the first alone. With 0.5
      // the sum is 900.5 seconds, under the limit of 14280, and the run is created.
      return body("createMockRun", {{"test", mockPackage()}, {"durations", {hostile.json, 300, 300, 300}}});
    };
  }

  // The refusals are spelled out here in full instead of being taken from the code under test, so
  // a changed wording fails the table.
  std::vector<Case> cases() {
    const Json paper = readingPaper(), key = readingKey();
    auto whole = [](const std::string& name) { return "The argument " + name + " must be a whole number."; };
    auto count = [](const std::string& name) {
      return "The argument " + name + " must be a whole number of 0 or more.";
    };
    auto fraction = [](const std::string& name) { return "The argument " + name + " must be a number from 0 to 1."; };
    auto number = [](const std::string& name) { return "The argument " + name + " must be a number."; };
    auto time = [](const std::string& name) {
      return "The argument " + name + " must be a time in milliseconds from 0 to 253402300799999.";
    };
    // Header fields are refused in another form than plain arguments: the bare field name, without
    // "header.", and the same words whatever the rule was.
    auto field = [](const std::string& name) { return name + ": Invalid input"; };
    const std::string pageCount = "The argument pageCount must be a whole number from 0 to 100000.";
    // Sequence "12" is a valid count, but a fresh recording expects block 0, so the refusal comes
    // from the store and not from the argument check.
    const Outcome mismatch{400, store::kChunkMismatch};
    const std::string durations = "The argument durations must be a list of numbers of 0 or more.";
    // For first recordings that are valid numbers but break the limit on the sum: 2^53 plus 900
    // seconds is far beyond 14280.
    const Outcome tooLong{400, "listening: the recordings last longer than Full Mock allows (14280 seconds in all)."};
    // The 100000 zeros pass the check of each element and are refused only because there are not
    // four of them.
    const Outcome notFour{400,
                          "The argument durations must give the measured seconds of each of the 4 Listening "
                          "recordings, in order."};
    // The rows with kWholeNumber expect a plain success for -1: the rule looks at kind and size
    // only, and an operation given a question or part that cannot exist still answers normally.
    // Where -1 must be refused, as for "sequence" or "header.bytes", the row has a narrower set.
    return {
        {"parsePageRanges", "pageCount", with("parsePageRanges", {{"text", "1"}}, "pageCount"), kNone, pageCount},
        {"assignPageRanges", "pageCount", with("assignPageRanges", {{"ranges", Json::object()}}, "pageCount"), kNone,
         pageCount},
        {"bandForScore", "raw", with("bandForScore", {{"total", 40}, {"section", "reading"}}, "raw"), kWholeNumber,
         whole("raw")},
        {"bandForScore", "total", with("bandForScore", {{"raw", 30}, {"section", "reading"}}, "total"), kWholeNumber,
         whole("total")},
        {"exam.answer", "n", with("exam.answer", {{"value", "x"}}, "n"), kWholeNumber, whole("n")},
        {"exam.toggleFlag", "n", with("exam.toggleFlag", Json::object(), "n"), kWholeNumber, whole("n")},
        {"exam.setCurrentQuestion", "n", with("exam.setCurrentQuestion", Json::object(), "n"), kWholeNumber,
         whole("n")},
        {"exam.setActivePart", "part", with("exam.setActivePart", Json::object(), "part"), kWholeNumber, whole("part")},
        {"exam.setAudioPart", "part", with("exam.setAudioPart", Json::object(), "part"), kWholeNumber, whole("part")},
        {"exam.audioProgress", "index", with("exam.audioProgress", {{"offset", 0}}, "index"), kWholeNumber,
         whole("index")},
        {"exam.audioProgress", "offset", with("exam.audioProgress", {{"index", 0}}, "offset"), kFiniteNumber,
         number("offset")},
        {"exam.setVolume", "volume", with("exam.setVolume", Json::object(), "volume"), kFraction, fraction("volume")},
        {"exam.setSplitRatio", "splitRatio", with("exam.setSplitRatio", Json::object(), "splitRatio"), kFraction,
         fraction("splitRatio")},
        {"exam.addHighlightRange", "start", with("exam.addHighlightRange", {{"end", 3}}, "start"), kWholeNumber,
         whole("start")},
        {"exam.addHighlightRange", "end", with("exam.addHighlightRange", {{"start", 0}}, "end"), kWholeNumber,
         whole("end")},
        {"exam.dropHighlightAt", "word", with("exam.dropHighlightAt", Json::object(), "word"), kWholeNumber,
         whole("word")},
        {"exam.addNoteRange", "start", with("exam.addNoteRange", {{"end", 3}}, "start"), kWholeNumber, whole("start")},
        {"exam.addNoteRange", "end", with("exam.addNoteRange", {{"start", 0}}, "end"), kWholeNumber, whole("end")},
        {"exam.start", "options.testNumber",
         with("exam.start", {{"paper", paper}, {"key", key}}, "options", "testNumber"), kWholeNumber,
         whole("options.testNumber")},
        {"exam.start", "options.currentQuestion",
         with("exam.start", {{"paper", paper}, {"key", key}}, "options", "currentQuestion"), kWholeNumber,
         whole("options.currentQuestion")},
        {"exam.start", "options.audioIndex",
         with("exam.start", {{"paper", paper}, {"key", key}}, "options", "audioIndex"), kWholeNumber,
         whole("options.audioIndex")},
        {"exam.start", "options.audioOffset",
         with("exam.start", {{"paper", paper}, {"key", key}}, "options", "audioOffset"), kFiniteNumber,
         number("options.audioOffset")},
        {"reanchorClock", "stored", with("reanchorClock", Json::object(), "stored"), kTime, time("stored")},
        {"appendRecordingChunk",
         "sequence",
         chunk("sequence"),
         asQueryText(kNone),
         count("sequence"),
         {{kTwelveText, mismatch}}},
        {"appendRecordingChunk", "timestamp", chunk("timestamp"), asQueryText(kTime), time("timestamp")},
        {"appendRecordingChunk", "duration", chunk("duration"), asQueryText(kFiniteNumber), number("duration")},
        {"appendRecordingChunk", "endTime", chunk("endTime"), asQueryText(kFiniteNumber), number("endTime")},
        {"createRecording", "header.part", header("part"), kFiniteNumber, field("part")},
        {"createRecording", "header.startedAt", header("startedAt"), kTime, field("startedAt")},
        {"createRecording", "header.updatedAt", header("updatedAt"), kTime, field("updatedAt")},
        {"createRecording", "header.sampleRate", header("sampleRate"), kNone, field("sampleRate")},
        {"createRecording", "header.timeslice", header("timeslice"), kFiniteNumber, field("timeslice")},
        {"createRecording", "header.lastSequence", header("lastSequence"), kWholeNumber, field("lastSequence")},
        {"createRecording", "header.duration", header("duration"), kFiniteNumber, field("duration")},
        {"createRecording", "header.bytes", header("bytes"), kNone, field("bytes")},
        {"createMockRun",
         "durations",
         with("createMockRun", {{"test", mockPackage()}}, "durations"),
         {kHugeArray},
         durations,
         {{kHugeArray, notFour}}},
        {"createMockRun",
         "durations[0]",
         firstRecording(),
         {k1e300, kTwoTo53, kTwoTo63, kHalf},
         durations,
         {{k1e300, tooLong}, {kTwoTo53, tooLong}, {kTwoTo63, tooLong}}},
    };
  }

  // Shared by `chunk` and `header` and only ever counted up. Each test has a fixture of its own,
  // so it starts at 0 again there.
  int recordings_ = 0;
};

// One started exam and one dispatcher serve the whole table, so what an accepted value changes is
// still in place when the next request arrives.
TEST_F(HostileNumbers, EveryNumberArgumentRefusesOrAcceptsEachHostileValueAsItsRuleSays) {
  start();
  for (const Case& c : cases()) {
    for (const Hostile& hostile : hostileValues()) {
      // The label is traced instead of the value, since the long list would bury the failure
      // message.
      SCOPED_TRACE(c.operation + " " + c.argument + " = " + hostile.label);
      // Building the request may itself call the dispatcher, to create the recording for a block.
      // That call is finished before `handle` runs.
      Answer answer = toAnswer(dispatcher_->handle(c.request(hostile)));
      // Refusal is the starting point and acceptance replaces it. For "sequence", "-1" keeps the
      // refusal, while "12" is accepted and takes its special outcome, also a 400 but with the
      // store's message.
      Outcome expected{400, c.refusal};
      if (c.accepted.count(hostile.id)) {
        auto special = c.acceptedOutcomes.find(hostile.id);
        expected = special == c.acceptedOutcomes.end() ? Outcome{} : special->second;
      }
      EXPECT_EQ(answer.status, expected.status) << answer.error();
      // Checked for successes too, where the expected message is empty.
      EXPECT_EQ(answer.message, expected.message);
      if (expected.status != 200) {
        EXPECT_EQ(answer.kind, "Error");
      }
    }
  }
}

// The bounds themselves: the largest whole number a double holds exactly is
// accepted, one more is refused, in the body and in the query alike.
TEST_F(HostileNumbers, WholeNumbersEndAtTwoToThe53MinusOne) {
  // The limit is the same on both sides of zero. What counts is the value and not its spelling:
  // 3.0 and 9007199254740991.0 are whole numbers although JSON carries them with a fraction.
  struct Bound {
    Json value;
    bool accepted;
  } bounds[] = {{9007199254740991, true},  {-9007199254740991, true},  {9007199254740991.0, true},
                {9007199254740992, false}, {-9007199254740992, false}, {3.0, true}};
  for (const Bound& b : bounds) {
    // A raw score far above the total of 40 is still answered, so the result shows the argument
    // rule alone.
    Answer answer = call("bandForScore", {{"raw", b.value}, {"total", 40}, {"section", "reading"}});
    EXPECT_EQ(answer.ok(), b.accepted) << b.value.dump() << " " << answer.error();
  }
  // Several of the refused texts (" 7", "+7", "0x10", "inf", "nan") are ones strtod would read,
  // and it would stop quietly after the 7 of "7abc". The query rule is stricter: the whole text
  // must be a plain number.
  struct Text {
    std::string text;
    bool accepted;
  } texts[] = {{"7", true},
               {"7.0", true},
               {"9007199254740991", true},
               {"9007199254740993", false},
               {"", false},
               {" 7", false},
               {"+7", false},
               {"0x10", false},
               {"inf", false},
               {"nan", false},
               {"7abc", false}};
  int id = 0;
  for (const Text& t : texts) {
    std::string recording = "bound-" + std::to_string(++id);
    ASSERT_TRUE(call("createRecording", {{"header", recordingHeader(recording)}}).ok());
    // Nothing succeeds here: each recording is new and expects block 0, while the accepted texts
    // mean 7 or 2^53 - 1. The message, not the status, therefore tells whether the argument rule
    // let the text through.
    Answer answer = callRaw(
        "appendRecordingChunk", "pcm",
        {{"sessionId", recording}, {"sequence", t.text}, {"timestamp", "1"}, {"duration", "0.5"}, {"endTime", "0.5"}});
    // An accepted sequence other than 0 is a gap, which the store refuses in its own words.
    std::string expected =
        t.accepted ? store::kChunkMismatch : "The argument sequence must be a whole number of 0 or more.";
    EXPECT_EQ(answer.message, expected) << "\"" << t.text << "\"";
  }
}

// Stored sessions are only checked for finite numbers: a damaged one at the
// far ends of the range must load and be edited without any conversion
// overflowing (the sanitizer build would stop here otherwise).
TEST_F(HostileNumbers, StoredNumbersAtTheirExtremesLoadAndChangeWithinRange) {
  Json stored = start({{"mode", "practice"}});
  stored["lastSeen"] = 1e300;
  stored["endsAt"] = 1e300;
  stored["highlights"] = Json::array({{{"id", "far"}, {"start", -1e300}, {"end", 1e300}, {"part", 1}}});
  // Writing straight to the journal goes around the argument rules, which would have refused these
  // values. The restart has to follow, because it is what makes the engine load the damaged
  // session.
  ASSERT_TRUE(engine_->journal().put("borvan.session", stored).ok());
  ASSERT_TRUE(restart().ok());

  // The new range 0 to 3 lies inside the stored one, so the two become a single highlight. Its
  // ends are then pulled in from -1e300 and 1e300 to the largest whole numbers held exactly.
  Json highlights = state("exam.addHighlightRange", {{"start", 0}, {"end", 3}})["session"]["highlights"];
  ASSERT_EQ(highlights.size(), 1u);
  EXPECT_EQ(highlights[0]["start"], -9007199254740991);
  EXPECT_EQ(highlights[0]["end"], 9007199254740991);

  // The first toggle pauses and the second resumes. After the pair, the end time of 1e300 has come
  // down to the highest time allowed.
  value("exam.togglePause");
  EXPECT_EQ(state("exam.togglePause")["session"]["endsAt"], 253402300799999);
}

}  // namespace
}  // namespace tavrin::testing
