// Replays the table of content operations in tests/data/content/cases.json
// through the dispatcher. Each case is {name, operation, args, expect}: `args`
// is the object of named arguments, or a string sent verbatim as the request
// body; `expect` is the exact value of the answer, or {"error": message}.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "api/dispatcher.hpp"
#include "core/common/json_reader.hpp"

namespace tavrin::api {
namespace {

Json loadCases() {
  std::ifstream file(TAVRIN_TEST_DATA "/content/cases.json", std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  Result<Json> cases = readJson(text.str());
  if (!cases.ok()) return Json::array();
  return std::move(cases).value();
}

const Json& cases() {
  static const Json table = loadCases();
  return table;
}

std::string exact(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

class ContentCase : public testing::TestWithParam<std::size_t> {};

TEST(ContentCases, TableIsReadable) { ASSERT_GT(cases().size(), 50u); }

TEST_P(ContentCase, AnswersExactly) {
  const Json& c = cases().at(GetParam());
  SCOPED_TRACE(c.at("name").get<std::string>());
  const Json& args = c.at("args");
  Request request{c.at("operation").get<std::string>(), args.is_string() ? args.get<std::string>() : args.dump(), {}};

  Dispatcher dispatcher;
  Response response = dispatcher.handle(request);

  const Json& expect = c.at("expect");
  if (expect.is_object() && expect.size() == 1 && expect.contains("error")) {
    EXPECT_GE(response.status, 400);
    EXPECT_LT(response.status, 500);
    Result<Json> answer = readJson(response.body);
    ASSERT_TRUE(answer.ok()) << response.body;
    EXPECT_EQ(answer.value().at("error").at("message"), expect.at("error")) << response.body;
    return;
  }
  EXPECT_EQ(response.status, 200) << response.body;
  // Compared as text so that field order and number spelling (3, not 3.0) count.
  Json envelope = Json::object();
  envelope["value"] = expect;
  EXPECT_EQ(response.body, exact(envelope));
}

std::string caseName(const testing::TestParamInfo<std::size_t>& info) {
  std::string name = std::to_string(info.param) + "_";
  for (char c : cases().at(info.param).at("name").get<std::string>()) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Table, ContentCase, testing::Range<std::size_t>(0, cases().size()), caseName);

}  // namespace
}  // namespace tavrin::api
