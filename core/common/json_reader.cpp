#include "core/common/json_reader.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/common/json_bytes.hpp"
#include "core/common/text.hpp"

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

// Reads well-formed JSON into a Builder, giving it the same events as the
// library's parser would, at a fraction of the cost on long texts (an essay
// of 73 KB arrives with every keystroke): a text is taken in runs, eight
// bytes at a time where none needs attention, where the library copies
// character by character. It reads only what it is sure of. Anything else
// (a fault of any kind, a number out of range, a byte-order mark, the
// builder refusing) makes it give up, and the library reads the text again
// from the start, so outcomes and messages stay the library's.
class QuickReader {
 public:
  QuickReader(std::string_view text, Builder& builder) : s_(text), builder_(builder) {}

  bool read() {
    if (!s_.empty() && static_cast<unsigned char>(s_[0]) == 0xEF) return false;
    skipSpace();
    if (!value()) return false;
    skipSpace();
    return pos_ == s_.size();
  }

 private:
  bool value() {
    if (pos_ >= s_.size()) return false;
    switch (s_[pos_]) {
      case '{':
        return object();
      case '[':
        return array();
      case '"': {
        std::string text;
        return string(text) && builder_.string(text);
      }
      case 't':
        return literal("true") && builder_.boolean(true);
      case 'f':
        return literal("false") && builder_.boolean(false);
      case 'n':
        return literal("null") && builder_.null();
      default:
        return number();
    }
  }

  bool object() {
    ++pos_;
    if (!builder_.start_object(std::size_t(-1))) return false;
    skipSpace();
    if (at('}')) return close(&Builder::end_object);
    while (true) {
      std::string key;
      if (!at('"') || !string(key) || !builder_.key(key)) return false;
      skipSpace();
      if (!at(':')) return false;
      ++pos_;
      skipSpace();
      if (!value()) return false;
      skipSpace();
      if (at('}')) return close(&Builder::end_object);
      if (!at(',')) return false;
      ++pos_;
      skipSpace();
    }
  }

  bool array() {
    ++pos_;
    if (!builder_.start_array(std::size_t(-1))) return false;
    skipSpace();
    if (at(']')) return close(&Builder::end_array);
    while (true) {
      if (!value()) return false;
      skipSpace();
      if (at(']')) return close(&Builder::end_array);
      if (!at(',')) return false;
      ++pos_;
      skipSpace();
    }
  }

  // At the opening quotation mark; leaves `pos_` after the closing one.
  bool string(std::string& out) {
    std::size_t run = ++pos_;
    while (true) {
      if (pos_ + 8 <= s_.size() && json_bytes::plainBlock(s_.data() + pos_)) {
        pos_ += 8;
        continue;
      }
      if (pos_ >= s_.size()) return false;
      auto c = static_cast<unsigned char>(s_[pos_]);
      if (c == '"') {
        out.append(s_, run, pos_ - run);
        ++pos_;
        return true;
      }
      if (c >= 0x80) {
        std::size_t length = text::multibyteLength(s_, pos_);
        if (length == 0) return false;
        pos_ += length;
        continue;
      }
      if (c < 0x20) return false;
      if (c == '\\') {
        out.append(s_, run, pos_ - run);
        if (!escape(out)) return false;
        run = pos_;
        continue;
      }
      ++pos_;
    }
  }

  // At a backslash; leaves `pos_` after the escape.
  bool escape(std::string& out) {
    if (++pos_ >= s_.size()) return false;
    char c = s_[pos_++];
    switch (c) {
      case '"':
      case '\\':
      case '/':
        out += c;
        return true;
      case 'b':
        out += '\b';
        return true;
      case 'f':
        out += '\f';
        return true;
      case 'n':
        out += '\n';
        return true;
      case 'r':
        out += '\r';
        return true;
      case 't':
        out += '\t';
        return true;
      case 'u':
        break;
      default:
        return false;
    }
    int unit = hexUnit();
    if (unit < 0 || (unit >= 0xDC00 && unit <= 0xDFFF)) return false;
    char32_t code = static_cast<char32_t>(unit);
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      // A high surrogate stands only before an escaped low one.
      if (pos_ + 2 > s_.size() || s_[pos_] != '\\' || s_[pos_ + 1] != 'u') return false;
      pos_ += 2;
      int low = hexUnit();
      if (low < 0xDC00 || low > 0xDFFF) return false;
      code = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (static_cast<char32_t>(low) - 0xDC00);
    }
    text::appendUtf8(out, code);
    return true;
  }

  // Four hexadecimal digits, or -1.
  int hexUnit() {
    if (pos_ + 4 > s_.size()) return -1;
    int unit = 0;
    for (int i = 0; i < 4; ++i) {
      char c = s_[pos_++];
      int digit = c >= '0' && c <= '9'   ? c - '0'
                  : c >= 'a' && c <= 'f' ? c - 'a' + 10
                  : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                         : -1;
      if (digit < 0) return -1;
      unit = unit * 16 + digit;
    }
    return unit;
  }

  // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?, converted as the library
  // converts it: a whole number to a signed or unsigned integer, anything
  // else to the nearest double. One out of range is left to the library,
  // which reads it as a double or refuses it.
  bool number() {
    std::size_t start = pos_;
    bool negative = at('-');
    if (negative) ++pos_;
    if (at('0')) {
      ++pos_;
    } else if (digitsAt() == 0) {
      return false;
    }
    bool whole = true;
    if (at('.')) {
      ++pos_;
      if (digitsAt() == 0) return false;
      whole = false;
    }
    if (at('e') || at('E')) {
      ++pos_;
      if (at('+') || at('-')) ++pos_;
      if (digitsAt() == 0) return false;
      whole = false;
    }
    const char* first = s_.data() + start;
    const char* last = s_.data() + pos_;
    if (whole && negative) {
      std::int64_t n = 0;
      auto [end, error] = std::from_chars(first, last, n);
      return error == std::errc() && end == last && builder_.number_integer(n);
    }
    if (whole) {
      std::uint64_t n = 0;
      auto [end, error] = std::from_chars(first, last, n);
      return error == std::errc() && end == last && builder_.number_unsigned(n);
    }
    double x = 0;
    auto [end, error] = std::from_chars(first, last, x);
    static const std::string kUnused;
    return error == std::errc() && end == last && std::isfinite(x) && builder_.number_float(x, kUnused);
  }

  // Skips a run of digits and tells its length.
  std::size_t digitsAt() {
    std::size_t start = pos_;
    while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') ++pos_;
    return pos_ - start;
  }

  bool literal(std::string_view word) {
    if (s_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
  }

  bool at(char c) const { return pos_ < s_.size() && s_[pos_] == c; }

  // At the closing bracket or brace.
  bool close(bool (Builder::*end)()) {
    ++pos_;
    return (builder_.*end)();
  }

  void skipSpace() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r')) ++pos_;
  }

  std::string_view s_;
  std::size_t pos_ = 0;
  Builder& builder_;
};

}  // namespace

std::optional<Json> readJsonQuickly(std::string_view text) {
  Builder builder;
  if (!QuickReader(text, builder).read()) return std::nullopt;
  return std::move(builder.result);
}

Result<Json> readJson(std::string_view text) {
  if (std::optional<Json> quick = readJsonQuickly(text)) return std::move(*quick);
  Builder builder;
  try {
    if (!Json::sax_parse(text.begin(), text.end(), &builder)) return Failure::error(builder.failure);
  } catch (const Json::exception& e) {
    return Failure::error(describe(e));
  }
  return std::move(builder.result);
}

}  // namespace tavrin
