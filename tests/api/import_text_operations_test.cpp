// The importer's text tools through the dispatcher: one answer of each, and
// the refusal of every argument that is missing or of the wrong kind.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "api/dispatcher.hpp"
#include "core/common/json_reader.hpp"
#include "tests/support/store_fixture.hpp"

namespace tavrin::api {
namespace {

// Each call gets a new dispatcher with no engine behind it, so these operations must work without
// stored data and no row can influence another.
Response call(const std::string& operation, const std::string& body) {
  Dispatcher dispatcher;
  return dispatcher.handle(Request{operation, body, {}});
}

// A success is compared as the exact text of the body, so the order of keys and the way numbers
// are written count as well: a confidence of 1 must not come out as 1.0.
struct OperationCase {
  const char* operation;
  const char* body;
  int status;
  // The whole answer for a success, the message for a refusal.
  std::string answer;
};

// Runs each row through `call` and compares status and answer. A new operation or refusal needs
// only another row.
TEST(ImportTextOperations, AnswerOrRefuse) {
  const std::string pages =
      "The argument pages must be a list of {page, text}, each page a whole number of 1 or more "
      "and its text.";
  // The match is exact, so "Reading" gets this message. The number 1 gets "must be text" instead,
  // because the kind is checked before the name. The classifier is more lenient and takes
  // "Reading" as a JSON type.
  const std::string section = R"(The argument section must be "reading", "listening", "writing" or "speaking".)";
  // Rows worth knowing: "12-15, 18" becomes 12, 13, 14, 15, 18, while "12," leaves an empty last
  // piece, so its message ends right after the colon. Page 7 clashes because "6-7" covers it too.
  // A page of 2.0 is whole and comes back as 2, but 0 and 1.5 are refused. "colour | color"
  // becomes a list, while " | " has no answer left and becomes an empty text.
  const OperationCase cases[] = {
      {"draftSection", R"({"text": "Part 1\nWork?", "section": "speaking"})", 200,
       R"({"value":{"speaking":{"title":"Speaking practice","part1":["Work?"],"cueCard":"","part3":[]}}})"},
      {"draftSection", R"({"text": " ", "section": "reading"})", 400, "Add or extract source text first."},
      {"draftSection", R"({"text": "1. Q", "section": "Reading"})", 400, section},
      {"draftSection", R"({"section": "reading"})", 400, "Missing argument: text"},
      {"draftSection", R"({"text": "1. Q", "section": 1})", 400, "The argument section must be text."},
      {"classifySourceFile", R"({"name": "x.json", "type": "application/json", "json": {"type": "Reading"}})", 200,
       R"({"value":{"section":"reading","confidence":1,"reason":"JSON type"}})"},
      {"classifySourceFile", R"({"name": "part1.mp3", "type": "audio/mpeg"})", 200,
       R"({"value":{"section":"listening","confidence":0.65,"reason":"Audio or transcript; confirm section"}})"},
      {"classifySourceFile", R"({"name": "a.txt"})", 400, "Missing argument: type"},
      {"classifySourceFile", R"({"name": null, "type": ""})", 400, "The argument name must be text."},
      {"parsePageRanges", R"({"text": "12-15, 18", "pageCount": 40})", 200, R"({"value":[12,13,14,15,18]})"},
      {"parsePageRanges", R"({"text": "12,", "pageCount": 40})", 400, "Invalid page range: "},
      {"parsePageRanges", R"({"text": "1", "pageCount": 100001})", 400,
       "The argument pageCount must be a whole number from 0 to 100000."},
      {"parsePageRanges", R"({"text": "1", "pageCount": "40"})", 400,
       "The argument pageCount must be a whole number from 0 to 100000."},
      {"assignPageRanges", R"({"ranges": {"reading": "7", "answers": "6-7"}, "pageCount": 9})", 400,
       "PDF page 7 is assigned to both reading and answers."},
      {"assignPageRanges", R"({"ranges": {"reading": "1-2"}, "pageCount": 9})", 200,
       R"({"value":{"listening":[],"reading":[1,2],"writing":[],"speaking":[],"transcript":[],"answers":[],)"
       R"("ignore":[]}})"},
      {"assignPageRanges", R"({"ranges": {"reading": 7}, "pageCount": 9})", 400,
       "The argument ranges must be an object of texts."},
      {"assignPageRanges", R"({"ranges": ["7"], "pageCount": 9})", 400,
       "The argument ranges must be an object of texts."},
      {"assignPageRanges", R"({"ranges": {}})", 400, "Missing argument: pageCount"},
      {"findAnswerCandidates", R"({"pages": [{"page": 2, "text": "x\n  7  library card "}]})", 200,
       R"({"value":[{"n":7,"value":"library card","page":2}]})"},
      {"findNumberCandidates", R"({"pages": [{"page": 1, "text": "3) Where?"}, {"page": 2.0, "text": "4 Why"}]})", 200,
       R"({"value":[{"n":3,"page":1,"line":"Where?"},{"n":4,"page":2,"line":"Why"}]})"},
      {"findLayoutHints", R"({"pages": [{"page": 5, "text": " Questions 1-5 \nPart 2"}]})", 200,
       R"({"value":[{"page":5,"kind":"range","text":"Questions 1-5"},{"page":5,"kind":"heading","text":"Part 2"}]})"},
      {"findLayoutHints", R"({"pages": []})", 200, R"({"value":[]})"},
      {"findLayoutHints", R"({})", 400, "Missing argument: pages"},
      {"findLayoutHints", R"({"pages": {"page": 1, "text": ""}})", 400, pages},
      {"findAnswerCandidates", R"({"pages": [{"page": 0, "text": ""}]})", 400, pages},
      {"findAnswerCandidates", R"({"pages": [{"page": 1.5, "text": ""}]})", 400, pages},
      {"findNumberCandidates", R"({"pages": [{"page": 1}]})", 400, pages},
      {"findNumberCandidates", R"({"pages": [{"page": 1, "text": null}]})", 400, pages},
      {"findNumberCandidates", R"({"pages": [3]})", 400, pages},
      {"splitAcceptedAnswers", R"({"answers": {"2": "colour | color", "1": " | "}})", 200,
       R"({"value":{"1":"","2":["colour","color"]}})"},
      {"splitAcceptedAnswers", R"({"answers": {"1": ["a"]}})", 400, "The argument answers must be an object of texts."},
      {"splitAcceptedAnswers", R"({})", 400, "Missing argument: answers"},
  };
  for (const OperationCase& c : cases) {
    // The body is passed as raw text and not as a Json value, so the table also fixes how an
    // operation reads what a caller really sends.
    Response response = call(c.operation, c.body);
    EXPECT_EQ(response.status, c.status) << c.operation << " " << c.body << "\n" << response.body;
    // Only refusals go on to the lines below, where the body is parsed and its kind and message
    // are compared separately.
    if (c.status == 200) {
      EXPECT_EQ(response.body, c.answer) << c.operation << " " << c.body;
      continue;
    }
    Json error = readJson(response.body).value()["error"];
    EXPECT_EQ(error["kind"], "Error") << c.operation << " " << c.body;
    EXPECT_EQ(error["message"], c.answer) << c.operation << " " << c.body;
  }
}

// A source file arrives as the raw body with its name (and media type) in the
// query; the answer is the text and its warnings, or the extraction's refusal.
TEST(ImportTextOperations, ExtractSourceTextReadsTheRawBodyByItsName) {
  // An empty `answer` on a refusal means that only the status is checked. The broken DOCX uses
  // this, so the wording of its error is left open.
  struct Case {
    std::map<std::string, std::string> query;
    std::string body;
    int status;
    std::string answer;
  };
  // The first row shows that the ending is matched without regard to case, that the byte order
  // mark is dropped and that \r\n is kept. The second shows that the name decides: "chart.png" is
  // refused although its media type says plain text. The last has a type but no name, which is not
  // enough.
  const Case cases[] = {
      {{{"name", "Notes.MD"}, {"type", "text/markdown"}},
       "\xEF\xBB\xBF# Part 1\r\nWork?",
       200,
       R"({"value":{"text":"# Part 1\r\nWork?","warnings":[]}})"},
      {{{"name", "chart.png"}, {"type", "text/plain"}},
       "text",
       400,
       "Use PDF, DOCX, TXT or JSON for text extraction. Images and audio are attached as local media."},
      {{{"name", "paper.docx"}}, "not a zip", 400, ""},
      {{{"type", "text/plain"}}, "text", 400, "Missing argument: name"},
  };
  Dispatcher dispatcher;
  // These two checks cover what the answers cannot show: the operation is not serialised, and its
  // body may be as large as the media limit.
  EXPECT_FALSE(dispatcher.isSerialised("extractSourceText"));
  EXPECT_EQ(dispatcher.bodyLimit("extractSourceText"), kMediaBodyLimit);
  for (const Case& c : cases) {
    Response response = dispatcher.handle(Request{"extractSourceText", c.body, c.query});
    EXPECT_EQ(response.status, c.status) << c.body << "\n" << response.body;
    if (c.status == 200) {
      EXPECT_EQ(response.body, c.answer);
    } else if (!c.answer.empty()) {
      // Reached only when the row names a message, since comparing with the empty text would fail
      // for the broken DOCX.
      EXPECT_EQ(readJson(response.body).value()["error"]["message"], c.answer);
    }
  }
}

// The engine's own clock dates a new package, so a test can set it.
class NewTestPackageOperation : public testing::StoreFixture {
 protected:
  // Both clock fields are set before the base class runs, so its set-up already sees them. The
  // base call must stay, because the override replaces it and the test would otherwise have no
  // engine.
  void SetUp() override {
    handMovedClock_ = true;
    // The last three digits are deliberately not zero in effect: a date cut down to whole seconds
    // would not match.
    time_.wall = 1'765'000'000'123;
    StoreFixture::SetUp();
  }
};

TEST_F(NewTestPackageOperation, IsDatedByTheEnginesClock) {
  Json package = value("newTestPackage");
  EXPECT_EQ(package["createdAt"], 1'765'000'000'123);
  EXPECT_EQ(package["book"], "My local papers");
  EXPECT_EQ(package["sections"], Json::object());
  // Nothing moves the clock between the two calls, so both packages carry the same time and their
  // ids must differ by something else.
  EXPECT_NE(package["id"], value("newTestPackage")["id"]);
}

}  // namespace
}  // namespace tavrin::api
