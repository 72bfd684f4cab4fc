#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/common/json.hpp"

namespace tavrin::import {

// One message between the engine and its document reader process: a head,
// a JSON object naming what is asked or answered, and a body of bytes (the
// document asked about, or the text or image answered).
//
// On the pipe a message is two frames, head then body, each four bytes of
// length (most significant first) followed by that many bytes. Lengths are
// bounded before anything is kept, so neither side can be made to hold more
// than its bounds by the other.
struct ReaderMessage {
  Json head = Json::object();
  std::string body;
};

struct FrameBounds {
  std::size_t head = 0;
  std::size_t body = 0;
};

// What the engine may send: a head of a few arguments, a body up to the
// largest file the product accepts (300 MB) with room to spare.
inline constexpr FrameBounds kRequestBounds{64 * 1024, 512 * 1'048'576ULL};
// What the reader may answer: the head holds page texts of a book's pages,
// the body a document's whole text or a crop's PNG (2400 × 9600 pixels at
// most, uncompressed under 100 MB).
inline constexpr FrameBounds kAnswerBounds{64 * 1'048'576ULL, 512 * 1'048'576ULL};

std::string encodeMessage(const ReaderMessage& message);
// The bytes of a message up to its body: the head's frame and the body's
// length. A large body is then written from where it lies, uncopied.
std::string messagePrefix(const Json& head, std::size_t bodySize);

// Reads one message from bytes as they arrive, in pieces of any size. A
// length beyond the bounds or a head that is no JSON object makes it
// malformed, and it stays so.
class MessageReader {
 public:
  enum class State { Incomplete, Complete, Malformed };

  explicit MessageReader(FrameBounds bounds) : bounds_(bounds) {}

  // Takes bytes up to the end of the message and answers how many it took;
  // what follows belongs to the next message.
  std::size_t feed(std::string_view bytes);
  State state() const { return state_; }
  // Why the message is malformed, for the reader's own log and the tests.
  const std::string& fault() const { return fault_; }
  // The message once Complete; the reader then expects the next one.
  ReaderMessage take();

 private:
  State malformed(std::string fault);
  // Consumes what `bytes` holds of the current frame; false when malformed.
  bool feedFrame(std::string_view& bytes);
  bool frameDone();

  FrameBounds bounds_;
  State state_ = State::Incomplete;
  std::string fault_;
  // 0: the head's frame, 1: the body's, 2: the message is complete.
  int frame_ = 0;
  std::string length_;
  std::uint64_t expected_ = 0;
  bool lengthKnown_ = false;
  std::string content_;
  ReaderMessage message_;
};

}  // namespace tavrin::import
