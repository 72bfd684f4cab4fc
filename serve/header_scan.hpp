#pragma once

#include <cstddef>
#include <string_view>

namespace tavrin::serve {

// The limits of a request's head: its request line and each header line at
// most kLineLimit bytes, the whole head (blank line included) at most
// kHeadLimit. A client may send them in as many pieces as it likes.
inline constexpr std::size_t kLineLimit = 8 * 1024;
inline constexpr std::size_t kHeadLimit = 64 * 1024;

// Finds the end of a request's head as its bytes arrive, and refuses it as
// soon as a line or the whole grows past its limit, so that a client sending
// one endless line costs no more memory than the limits allow.
class HeaderScan {
 public:
  enum class Outcome { needMore, complete, tooLarge };

  // Takes the next bytes the client sent; once the outcome is complete or
  // tooLarge, further bytes are not looked at.
  Outcome feed(std::string_view bytes);
  // The length of the head, blank line included, once complete.
  std::size_t headSize() const { return headSize_; }

 private:
  Outcome outcome_ = Outcome::needMore;
  std::size_t seen_ = 0;
  std::size_t lineLength_ = 0;
  bool lastWasReturn_ = false;
  bool sawLine_ = false;
  std::size_t headSize_ = 0;
};

}  // namespace tavrin::serve
