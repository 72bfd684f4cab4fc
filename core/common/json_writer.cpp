// The engine's JSON text, as the library's own dump(-1, ' ', false,
// replace) writes it, byte for byte: every stored record and every answer
// passes through here, and a Writing session carries essays of tens of
// kilobytes. The library decodes each character of a text one by one;
// here a text that is well-formed UTF-8 is copied in runs, eight bytes at a
// time where none needs an escape. Anything else (a number, a malformed
// text) is left to the library.
#include <cstdio>

#include "core/common/json.hpp"
#include "core/common/json_bytes.hpp"
#include "core/common/text.hpp"

namespace tavrin {

namespace {

void appendEscape(std::string& out, unsigned char c) {
  switch (c) {
    case '"':
      out += "\\\"";
      return;
    case '\\':
      out += "\\\\";
      return;
    case '\b':
      out += "\\b";
      return;
    case '\f':
      out += "\\f";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
    default: {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    }
  }
}

// False, with `out` as it was, when the text is not well-formed UTF-8.
bool appendString(std::string& out, std::string_view s) {
  std::size_t start = out.size(), run = 0, i = 0;
  out += '"';
  while (i < s.size()) {
    if (i + 8 <= s.size() && json_bytes::plainBlock(s.data() + i)) {
      i += 8;
      continue;
    }
    auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x80) {
      std::size_t length = text::multibyteLength(s, i);
      if (length == 0) {
        out.resize(start);
        return false;
      }
      i += length;
      continue;
    }
    if (c >= 0x20 && c != '"' && c != '\\') {
      ++i;
      continue;
    }
    out.append(s, run, i - run);
    appendEscape(out, c);
    run = ++i;
  }
  out.append(s, run, s.size() - run);
  out += '"';
  return true;
}

void appendByLibrary(std::string& out, const Json& value) {
  out += value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

void appendJsonText(std::string& out, const Json& value) {
  switch (value.type()) {
    case Json::value_t::object: {
      out += '{';
      bool first = true;
      for (const auto& [key, member] : value.items()) {
        if (!first) out += ',';
        first = false;
        if (!appendString(out, key)) appendByLibrary(out, Json(key));
        out += ':';
        appendJsonText(out, member);
      }
      out += '}';
      return;
    }
    case Json::value_t::array: {
      out += '[';
      bool first = true;
      for (const Json& element : value) {
        if (!first) out += ',';
        first = false;
        appendJsonText(out, element);
      }
      out += ']';
      return;
    }
    case Json::value_t::string:
      if (appendString(out, value.get_ref<const std::string&>())) return;
      appendByLibrary(out, value);
      return;
    default:
      appendByLibrary(out, value);
  }
}

std::string jsonText(const Json& value) {
  std::string out;
  appendJsonText(out, value);
  return out;
}

}  // namespace tavrin
