// The readers of a request's target and byte range, as the loopback front
// applies them to what a browser (or anyone else) sends.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <variant>

#include "serve/byte_range.hpp"
#include "serve/header_scan.hpp"
#include "serve/request_target.hpp"

namespace tavrin::serve {
namespace {

TEST(RequestTarget, DecodesThePathAndTheQuery) {
  struct Case {
    const char* target;
    std::optional<std::string> path;
    std::map<std::string, std::string> query;
  } cases[] = {
      {"/api/putAsset?type=audio%2Fmpeg&id=a+b", "/api/putAsset", {{"type", "audio/mpeg"}, {"id", "a b"}}},
      {"/writing/index.html", "/writing/index.html", {}},
      // A "+" is a space only in the query.
      {"/a+b%20c?x=%41%zz", "/a+b c", {{"x", "A%zz"}}},
      {"/api/op?ref=first&ref=second&&flag", "/api/op", {{"ref", "first"}, {"flag", ""}}},
      {"/page#fragment?x=1", "/page", {}},
      {"/%", "/%", {}},
      {"http://127.0.0.1:1/", std::nullopt, {}},
      {"*", std::nullopt, {}},
      {"", std::nullopt, {}},
  };
  for (const Case& c : cases) {
    std::optional<RequestTarget> read = readRequestTarget(c.target);
    ASSERT_EQ(read.has_value(), c.path.has_value()) << c.target;
    if (!read) continue;
    EXPECT_EQ(read->path, *c.path) << c.target;
    EXPECT_EQ(read->query, c.query) << c.target;
  }
}

TEST(ByteRangeHeader, ReadsOneRangeWithinTheFile) {
  struct Case {
    const char* header;
    std::size_t size;
    std::optional<ByteRange> range;  // none: unsatisfiable
  } cases[] = {
      {"bytes=0-9", 100, ByteRange{0, 9}},
      {"bytes=90-", 100, ByteRange{90, 99}},
      {"bytes=-10", 100, ByteRange{90, 99}},
      {"bytes=-500", 100, ByteRange{0, 99}},
      {"bytes=50-5000", 100, ByteRange{50, 99}},
      {" bytes= 3 - 4 ", 100, ByteRange{3, 4}},
      {"bytes=100-", 100, std::nullopt},
      {"bytes=9-3", 100, std::nullopt},
      {"bytes=-0", 100, std::nullopt},
      {"bytes=0-0", 0, std::nullopt},
      {"bytes=a-b", 100, std::nullopt},
      {"items=0-9", 100, std::nullopt},
      {"bytes=99999999999999999999999-", 100, std::nullopt},
  };
  for (const Case& c : cases) {
    RangeRequest asked = readRange(c.header, c.size);
    const ByteRange* range = std::get_if<ByteRange>(&asked);
    ASSERT_EQ(range != nullptr, c.range.has_value()) << c.header;
    if (!range) {
      EXPECT_TRUE(std::holds_alternative<UnsatisfiableRange>(asked)) << c.header;
      continue;
    }
    EXPECT_EQ(range->first, c.range->first) << c.header;
    EXPECT_EQ(range->last, c.range->last) << c.header;
  }
  EXPECT_TRUE(std::holds_alternative<SeveralRanges>(readRange("bytes=0-1,5-6", 100)));
  EXPECT_TRUE(asksForSeveralRanges("bytes=0-,0-"));
}

// However a client cuts its head into pieces, the scan ends at the same byte.
TEST(HeadScan, EndsAtTheBlankLineHoweverTheHeadArrives) {
  const std::string head = "\r\nGET / HTTP/1.1\r\nHost: 127.0.0.1:1\r\n\r\nbody";
  for (std::size_t piece : {std::size_t(1), std::size_t(2), std::size_t(7), head.size()}) {
    HeaderScan scan;
    HeaderScan::Outcome outcome = HeaderScan::Outcome::needMore;
    for (std::size_t at = 0; at < head.size() && outcome == HeaderScan::Outcome::needMore; at += piece)
      outcome = scan.feed(std::string_view(head).substr(at, piece));
    EXPECT_EQ(outcome, HeaderScan::Outcome::complete) << piece;
    EXPECT_EQ(scan.headSize(), head.size() - 4) << piece;
  }
}

}  // namespace
}  // namespace tavrin::serve
