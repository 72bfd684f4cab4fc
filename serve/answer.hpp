#pragma once

#include <memory>
#include <string>

#include "api/dispatcher.hpp"

namespace tavrin::serve {

// An answer as a connection writes it. The connection adds what every
// answer carries whatever made it: its length (or the chunked coding of a
// stream), `X-Content-Type-Options: nosniff` (a browser must never guess a
// type, or stored media could run as a page) and `Connection: close`.
struct Answer {
  int status = 200;
  // Content-Type included.
  api::Headers headers;
  std::string body;
  // When set, the body is this file instead, sent a piece at a time.
  std::shared_ptr<api::FileBody> file = nullptr;
  // A HEAD request: the length of the body is given, the body is not sent.
  bool headOnly = false;
};

// An engine answer (or refusal) with its type, `Cache-Control: no-store` and
// its own headers; the body is moved, not copied: it can be a media file of
// 300 MB. A stream's pieces are not part of it.
Answer answerOf(api::Response response);

// The JSON error every refusal of the server's own is, like an engine failure.
Answer refusal(int status, const std::string& message);

}  // namespace tavrin::serve
