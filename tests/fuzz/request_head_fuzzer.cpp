// A request's head as the loopback front reads it: the bytes a client sends
// (after a first byte that chooses where they are cut into reads) go
// through the head's line and size limits, then Beast's parser, the target's
// reader and the byte-range reader, exactly as the server takes them.
// However the bytes are cut, the scan ends the same way; a complete head is
// within the limits and ends a line; a decoded path keeps its leading "/";
// a range lies within the file.
#include <boost/asio/buffer.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/parser.hpp>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>

#include "serve/byte_range.hpp"
#include "serve/header_scan.hpp"
#include "serve/request_target.hpp"
#include "tests/fuzz/fuzz_check.hpp"

using namespace tavrin::serve;
namespace http = boost::beast::http;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  std::size_t cut = 1 + data[0] % 64;
  std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  HeaderScan whole;
  HeaderScan::Outcome outcome = whole.feed(bytes);
  HeaderScan pieces;
  HeaderScan::Outcome pieced = HeaderScan::Outcome::needMore;
  for (std::size_t at = 0; at < bytes.size() && pieced == HeaderScan::Outcome::needMore; at += cut)
    pieced = pieces.feed(bytes.substr(at, cut));
  FUZZ_CHECK(pieced == outcome);
  if (outcome != HeaderScan::Outcome::complete) return 0;
  FUZZ_CHECK(pieces.headSize() == whole.headSize());
  FUZZ_CHECK(whole.headSize() <= kHeadLimit && bytes[whole.headSize() - 1] == '\n');

  http::request_parser<http::empty_body> parser;
  parser.header_limit(static_cast<std::uint32_t>(kHeadLimit));
  parser.body_limit(boost::none);
  parser.eager(false);
  boost::beast::error_code error;
  parser.put(boost::asio::buffer(bytes.data(), whole.headSize()), error);
  if (error || !parser.is_header_done()) return 0;
  const auto& head = parser.get();

  std::string_view target(head.target().data(), head.target().size());
  if (auto read = readRequestTarget(target)) FUZZ_CHECK(!read->path.empty() && read->path.front() == '/');
  auto rangeField = head[http::field::range];
  std::string_view range(rangeField.data(), rangeField.size());
  std::size_t fileSize = data[0];
  RangeRequest asked = readRange(range, fileSize);
  if (const ByteRange* part = std::get_if<ByteRange>(&asked))
    FUZZ_CHECK(part->first <= part->last && part->last < fileSize);
  if (std::holds_alternative<SeveralRanges>(asked)) FUZZ_CHECK(asksForSeveralRanges(range));
  return 0;
}
