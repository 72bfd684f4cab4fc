#include "core/common/json_reader.hpp"

#include <string>
#include <unordered_map>
#include <vector>

namespace tavrin {

namespace {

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

// Builds the value from parser events. The library's own builders search
// every earlier key of an object before adding one and rescan a parent list
// whenever a child closes, which turns a large document into minutes of work;
// this one keeps a hash index per open object, so reading stays linear.
// A repeated key keeps its first position and takes the last value.
class Builder {
 public:
  Json result;
  std::string failure;

  bool null() { return add(Json(nullptr)); }
  bool boolean(bool v) { return add(Json(v)); }
  bool number_integer(Json::number_integer_t v) { return add(Json(v)); }
  bool number_unsigned(Json::number_unsigned_t v) { return add(Json(v)); }
  bool number_float(Json::number_float_t v, const std::string&) { return add(Json(v)); }
  bool string(std::string& v) { return add(Json(std::move(v))); }
  bool binary(Json::binary_t& v) { return add(Json::binary(std::move(v))); }

  bool start_object(std::size_t) { return open(Json::object()); }
  bool start_array(std::size_t) { return open(Json::array()); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }

  bool key(std::string& k) {
    frames_.back().key = std::move(k);
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const Json::exception& e) {
    failure = describe(e);
    return false;
  }

 private:
  struct Frame {
    Json value;
    std::string key;
    std::unordered_map<std::string, size_t> index;  // objects only
  };

  bool open(Json container) {
    if (static_cast<int>(frames_.size()) >= kMaxJsonDepth) {
      failure = "nesting deeper than " + std::to_string(kMaxJsonDepth) + " levels";
      return false;
    }
    frames_.push_back(Frame{std::move(container), {}, {}});
    return true;
  }

  bool close() {
    Json done = std::move(frames_.back().value);
    frames_.pop_back();
    return add(std::move(done));
  }

  bool add(Json value) {
    if (frames_.empty()) {
      result = std::move(value);
      return true;
    }
    Frame& frame = frames_.back();
    if (frame.value.is_array()) {
      frame.value.get_ref<Json::array_t&>().push_back(std::move(value));
      return true;
    }
    auto& members = frame.value.get_ref<Json::object_t&>();
    auto [it, inserted] = frame.index.try_emplace(frame.key, members.size());
    if (inserted) {
      // The ordered map is a vector underneath; appending directly skips its
      // linear search for an existing key, which the index has already done.
      static_cast<std::vector<std::pair<const std::string, Json>>&>(members).emplace_back(std::move(frame.key),
                                                                                        std::move(value));
    } else {
      members.begin()[static_cast<std::ptrdiff_t>(it->second)].second = std::move(value);
    }
    return true;
  }

  std::vector<Frame> frames_;
};

}  // namespace

Result<Json> readJson(std::string_view text) {
  Builder builder;
  try {
    if (!Json::sax_parse(text.begin(), text.end(), &builder)) return Failure::error(builder.failure);
  } catch (const Json::exception& e) {
    return Failure::error(describe(e));
  }
  return std::move(builder.result);
}

}  // namespace tavrin
