/*
 * Cuts a request target at its separators while it is still encoded and decodes each piece only
 * afterwards, so an escaped separator stays data: "a=x%26y" is one pair whose value is "x&y".
 */
#include "serve/request_target.hpp"

namespace tavrin::serve {

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string decoded(std::string_view text, bool plusIsSpace) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Two characters must follow the "%", so a piece ending in "%4" keeps it as written. "%2F"
    // gives 2 * 16 + 15 = 47, a "/".
    if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
      i += 2;
    } else {
      out += plusIsSpace && text[i] == '+' ? ' ' : text[i];
    }
  }
  return out;
}

}  // namespace

std::optional<RequestTarget> readRequestTarget(std::string_view target) {
  if (target.empty() || target.front() != '/') return std::nullopt;
  // A fragment never travels in a request; one sent anyway ends the target.
  target = target.substr(0, target.find('#'));
  std::size_t question = target.find('?');
  RequestTarget read{decoded(target.substr(0, question), false), {}};
  if (question == std::string_view::npos) return read;
  std::string_view query = target.substr(question + 1);
  while (!query.empty()) {
    std::size_t end = query.find('&');
    std::string_view pair = query.substr(0, end);
    query = end == std::string_view::npos ? std::string_view() : query.substr(end + 1);
    if (pair.empty()) continue;
    // Only the first "=" splits, so "a=b=c" gives "a" the value "b=c"; a name without "=" gets an
    // empty value.
    std::size_t equals = pair.find('=');
    std::string_view value = equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1);
    read.query.emplace(decoded(pair.substr(0, equals), true), decoded(value, true));
  }
  return read;
}

}  // namespace tavrin::serve
