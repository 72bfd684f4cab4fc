// markObjective and bandForScore through the dispatcher: the answers as the
// interface reads them, and a Failure for every argument that is not valid.
#include <gtest/gtest.h>

#include <string>

#include "api/dispatcher.hpp"
#include "core/common/json_reader.hpp"

namespace tavrin::api {
namespace {

// Every call builds its own Dispatcher, so nothing carries over from one request to the next. The
// third field of the request stays empty: the arguments travel in the JSON body alone.
Response call(const std::string& operation, const std::string& body) {
  Dispatcher dispatcher;
  return dispatcher.handle(Request{operation, body, {}});
}

// Three questions in two groups: number 1 is a gap, while 2 and 3 are the two answers of one
// group, spread over its range because pick is 2. That makes the total 3.
const char* kPaper = R"({"formatVersion": 1, "type": "listening", "title": "T", "durationSeconds": 600,
  "audio": [{"part": 1, "url": "a.mp3"}],
  "parts": [{"part": 1, "groups": [
    {"type": "gap", "questions": [{"n": 1, "prompt": "Day"}]},
    {"type": "mcq-multi", "prompt": "Which TWO?", "options": ["a", "b", "c"], "pick": 2, "range": [2, 3]}]}]})";
const char* kKey = R"({"formatVersion": 1, "answers": {"1": "Monday", "2": "B", "3": "C"}})";

TEST(ObjectiveOperations, MarkObjectiveAnswersTheReport) {
  // The answer to the group is filed under "2" alone, as a list, and in the order C, A. The pair
  // is matched as a set: C meets the key of question 3, and the A left over is reported as the
  // answer given to question 2, against B. With "monday" accepted leniently for "Monday", the raw
  // score is 2 of 3.
  std::string body = std::string(R"({"paper": )") + kPaper + R"(, "key": )" + kKey +
                     R"(, "responses": {"1": "monday", "2": ["C", "A"]}})";
  Response response = call("markObjective", body);
  ASSERT_EQ(response.status, 200) << response.body;
  // The body is compared as text, so the order of the fields and the way numbers are written
  // belong to the expectation.
  EXPECT_EQ(response.body,
            R"({"value":{"raw":2,"total":3,"band":6.5,"questions":[)"
            R"({"n":1,"part":1,"groupType":"gap","given":"monday","expected":"Monday","correct":true,"lenient":true,"blank":false},)"
            R"({"n":2,"part":1,"groupType":"mcq-multi","given":"a","expected":"B","correct":false,"lenient":false,"blank":false},)"
            R"({"n":3,"part":1,"groupType":"mcq-multi","given":"c","expected":"C","correct":true,"lenient":false,"blank":false}],)"
            R"("parts":[{"part":1,"correct":2,"total":3}]}})");
}

TEST(ObjectiveOperations, BandForScoreAnswersANumber) {
  struct Case {
    const char* body;
    const char* answer;
  };
  // The same 32 of 40 gives 7.5 for listening and 7 for reading, so the section chooses the scale.
  // A total of 0 answers 0, and 30.0 and 4e1 pass because their values are whole, however they are
  // written.
  const Case cases[] = {
      {R"({"raw": 32, "total": 40, "section": "listening"})", R"({"value":7.5})"},
      {R"({"raw": 32, "total": 40, "section": "reading"})", R"({"value":7})"},
      {R"({"raw": 5, "total": 16, "section": "reading"})", R"({"value":4.5})"},
      {R"({"raw": 3, "total": 40, "section": "reading"})", R"({"value":2})"},
      {R"({"raw": 0, "total": 0, "section": "listening"})", R"({"value":0})"},
      {R"({"raw": 30.0, "total": 4e1, "section": "listening"})", R"({"value":7})"},
  };
  for (const Case& c : cases) {
    Response response = call("bandForScore", c.body);
    EXPECT_EQ(response.status, 200) << c.body;
    EXPECT_EQ(response.body, c.answer) << c.body;
  }
}

TEST(ObjectiveOperations, InvalidArgumentsAnswerWithAFailure) {
  // The texts are copied into std::string because two character pointers cannot be joined with +.
  std::string paper = kPaper;
  std::string key = kKey;
  struct Case {
    const char* operation;
    std::string body;
    const char* message;
  };
  // A case spoils one argument and leaves the ones before it valid, so the message can be traced
  // to it. The value 1e300 is whole but beyond every 64-bit integer, and 18446744073709551615 is
  // 2^64 - 1, one that fits only without a sign; both get the message for a number that is not
  // whole.
  const Case cases[] = {
      {"markObjective", R"({"key": )" + key + R"(, "responses": {}})", "Missing argument: paper"},
      {"markObjective", R"({"paper": {"formatVersion": 1}, "key": )" + key + R"(, "responses": {}})",
       "paper: type: Invalid input"},
      {"markObjective", R"({"paper": )" + paper + R"(, "key": {"formatVersion": 1, "answers": {"5": " "}}, "responses": {}})",
       "key: answers.5: Answer must not be blank"},
      {"markObjective", R"({"paper": )" + paper + R"(, "key": )" + key + "}", "Missing argument: responses"},
      {"markObjective", R"({"paper": )" + paper + R"(, "key": )" + key + R"(, "responses": ["A"]})",
       "The argument responses must be an object of answers by question number."},
      {"markObjective", R"({"paper": )" + paper + R"(, "key": )" + key + R"(, "responses": {"2": ["A", 3]}})",
       "responses.2: an answer must be a text or a list of texts."},
      {"markObjective", R"({"paper": )" + paper + R"(, "key": )" + key + R"(, "responses": {"1": {"text": "A"}}})",
       "responses.1: an answer must be a text or a list of texts."},
      {"bandForScore", R"({"total": 40, "section": "reading"})", "Missing argument: raw"},
      {"bandForScore", R"({"raw": 30.5, "total": 40, "section": "reading"})", "The argument raw must be a whole number."},
      {"bandForScore", R"({"raw": "30", "total": 40, "section": "reading"})", "The argument raw must be a whole number."},
      {"bandForScore", R"({"raw": 30, "total": 1e300, "section": "reading"})", "The argument total must be a whole number."},
      {"bandForScore", R"({"raw": 30, "total": 18446744073709551615, "section": "reading"})",
       "The argument total must be a whole number."},
      {"bandForScore", R"({"raw": 30, "total": 40, "section": "writing"})",
       R"(The argument section must be "listening" or "reading".)"},
      {"bandForScore", R"({"raw": 30, "total": 40, "section": null})",
       R"(The argument section must be "listening" or "reading".)"},
  };
  for (const Case& c : cases) {
    Response response = call(c.operation, c.body);
    EXPECT_EQ(response.status, 400) << c.body;
    Result<Json> answer = readJson(response.body);
    // The parsed answer is used on the next lines, so a body that is not JSON has to end the test
    // here.
    ASSERT_TRUE(answer.ok()) << response.body;
    EXPECT_EQ(answer.value().at("error").at("message"), c.message) << c.body;
    EXPECT_EQ(answer.value().at("error").at("kind"), "Error") << c.body;
  }
}

}  // namespace
}  // namespace tavrin::api
