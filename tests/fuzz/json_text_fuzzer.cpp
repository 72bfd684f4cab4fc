// Any bytes as a JSON text, and as the text of one string: the engine's
// reader gives what the library's parser gives (value for value and type for
// type, or its message), and the engine's writer writes what the library's
// dump writes, byte for byte.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/common/json.hpp"
#include "core/common/json_reader.hpp"
#include "tests/fuzz/fuzz_check.hpp"

using namespace tavrin;

namespace {

bool same(const Json& a, const Json& b) {
  if (a.type() != b.type()) return false;
  if (a.is_number_float()) {
    double x = a.get<double>(), y = b.get<double>();
    return std::memcmp(&x, &y, sizeof x) == 0 || (std::isnan(x) && std::isnan(y));
  }
  if (a.is_object() || a.is_array()) {
    if (a.size() != b.size()) return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
      if ((a.is_object() && i.key() != j.key()) || !same(i.value(), j.value())) return false;
    return true;
  }
  return a == b;
}

std::string libraryText(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  Result<Json> read = readJson(text);
  Json expected;
  bool parsed = true;
  std::string message;
  try {
    expected = Json::parse(text);
  } catch (const Json::exception& e) {
    parsed = false;
    message = e.what();
    message.erase(0, message.find("] ") + 2);
  }
  // Beyond the depth limit the engine refuses what the library takes.
  bool deep = !read.ok() && read.failure().message.starts_with("nesting deeper");
  if (!deep) {
    FUZZ_CHECK(read.ok() == parsed);
    if (parsed) FUZZ_CHECK(same(read.value(), expected));
    if (!parsed) FUZZ_CHECK(read.failure().message == message);
  }
  if (read.ok()) FUZZ_CHECK(jsonText(read.value()) == libraryText(read.value()));
  Json asString = text;
  FUZZ_CHECK(jsonText(asString) == libraryText(asString));
  return 0;
}
