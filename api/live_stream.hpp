#pragma once

#include <functional>
#include <string>

namespace tavrin::api {

// A body without an end: the live link of a page. The front sends each piece
// as soon as it is given, until the client goes away or the engine ends the
// stream (it is closing). Pieces are newline-delimited JSON texts.
class LiveStream {
 public:
  // Writes one piece to the client, waiting at most a few seconds for it to
  // be taken; answers false once the client has gone.
  using Send = std::function<bool(std::string piece)>;

  virtual ~LiveStream() = default;
  // Runs on a thread of the front's own until the stream ends.
  virtual void run(const Send& send) = 0;
  // Called by the front, from any thread, as soon as it sees the client's
  // connection close: run() returns soon after, so whatever the stream held
  // for its client (a page's lock) is given up at once.
  virtual void hangUp() = 0;
};

}  // namespace tavrin::api
