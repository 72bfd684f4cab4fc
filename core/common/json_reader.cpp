#include "core/common/json_reader.hpp"

#include <string>

namespace tavrin {

namespace {

struct TooDeep {};

// nlohmann prefixes its messages with an internal identifier that means
// nothing to a reader of the file; the rest is the useful description.
std::string describe(const std::exception& e) {
  std::string message = e.what();
  if (message.rfind("[json.exception.", 0) == 0) {
    size_t close = message.find("] ");
    if (close != std::string::npos) message.erase(0, close + 2);
  }
  return message;
}

}  // namespace

Result<Json> readJson(std::string_view text) {
  auto guard = [](int depth, Json::parse_event_t, Json&) {
    if (depth > kMaxJsonDepth) throw TooDeep{};
    return true;
  };
  try {
    return Json::parse(text.begin(), text.end(), guard, true, false);
  } catch (const TooDeep&) {
    return Failure::error("nesting deeper than " + std::to_string(kMaxJsonDepth) + " levels");
  } catch (const Json::exception& e) {
    return Failure::error(describe(e));
  }
}

}  // namespace tavrin
