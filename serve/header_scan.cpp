#include "serve/header_scan.hpp"

namespace tavrin::serve {

HeaderScan::Outcome HeaderScan::feed(std::string_view bytes) {
  for (char c : bytes) {
    if (outcome_ != Outcome::needMore) break;
    ++seen_;
    if (c != '\n') {
      // One byte more than the limit may still be the carriage return
      // before the line's end.
      if (++lineLength_ > kLineLimit + 1 || seen_ >= kHeadLimit) outcome_ = Outcome::tooLarge;
      lastWasReturn_ = c == '\r';
      continue;
    }
    std::size_t length = lineLength_ - (lastWasReturn_ ? 1 : 0);
    lineLength_ = 0;
    lastWasReturn_ = false;
    if (length > kLineLimit) {
      outcome_ = Outcome::tooLarge;
    } else if (length > 0) {
      sawLine_ = true;
    } else if (sawLine_) {
      headSize_ = seen_;
      outcome_ = Outcome::complete;
    }
    // Blank lines before the request line are passed over, as HTTP allows.
    if (outcome_ == Outcome::needMore && seen_ >= kHeadLimit) outcome_ = Outcome::tooLarge;
  }
  return outcome_;
}

}  // namespace tavrin::serve
