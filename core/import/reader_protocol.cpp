/*
 * Builds and parses length-framed messages. A sender gets the bytes from encodeMessage, or from
 * messagePrefix when it writes the body itself. A receiver calls feed until the state is Complete
 * and then take, which also readies the object for another message. Progress through the two
 * frames is kept in members, so a message may be cut at any byte between two calls.
 */
#include "core/import/reader_protocol.hpp"

#include <utility>

#include "core/common/json_reader.hpp"

namespace tavrin::import {

namespace {

constexpr std::size_t kLengthBytes = 4;

// Writes the highest byte first: 300 becomes 00 00 01 2C. The size must fit in 32 bits, since the
// cast keeps no more.
void appendLength(std::string& out, std::size_t size) {
  auto length = static_cast<std::uint32_t>(size);
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((length >> shift) & 0xFF);
}

}  // namespace

std::string messagePrefix(const Json& head, std::size_t bodySize) {
  std::string text = jsonText(head);
  std::string out;
  out.reserve(2 * kLengthBytes + text.size());
  appendLength(out, text.size());
  out += text;
  appendLength(out, bodySize);
  return out;
}

std::string encodeMessage(const ReaderMessage& message) {
  std::string out = messagePrefix(message.head, message.body.size());
  out += message.body;
  return out;
}

MessageReader::State MessageReader::malformed(std::string fault) {
  fault_ = std::move(fault);
  return state_ = State::Malformed;
}

// True means no fault, not that the frame is finished: it is also returned when the bytes run out
// midway.
bool MessageReader::feedFrame(std::string_view& bytes) {
  if (!lengthKnown_) {
    std::size_t taken = std::min(kLengthBytes - length_.size(), bytes.size());
    length_.append(bytes.substr(0, taken));
    bytes.remove_prefix(taken);
    if (length_.size() < kLengthBytes) return true;
    expected_ = 0;
    // The cast to unsigned char keeps a byte of 0x80 or more from being sign-extended over the
    // higher bits. The bytes 00 00 01 02 give 258.
    for (char byte : length_) expected_ = (expected_ << 8) | static_cast<unsigned char>(byte);
    std::size_t bound = frame_ == 0 ? bounds_.head : bounds_.body;
    if (expected_ > bound) {
      malformed((frame_ == 0 ? "a head of " : "a body of ") + std::to_string(expected_) + " bytes");
      return false;
    }
    lengthKnown_ = true;
    // Room for what has arrived, not for what the length promises: a
    // length alone must not make the reader hold hundreds of MB.
    content_.reserve(std::min<std::uint64_t>(expected_, 1'048'576));
  }
  std::size_t taken = std::min<std::size_t>(expected_ - content_.size(), bytes.size());
  content_.append(bytes.substr(0, taken));
  bytes.remove_prefix(taken);
  // A frame of length 0 is finished at once, so an empty body completes the message with the last
  // byte of its length.
  if (content_.size() < expected_) return true;
  return frameDone();
}

bool MessageReader::frameDone() {
  if (frame_ == 0) {
    Result<Json> head = readJson(content_);
    if (!head.ok() || !head.value().is_object()) {
      malformed("a head that is no JSON object");
      return false;
    }
    message_.head = std::move(head).value();
  } else {
    message_.body = std::move(content_);
  }
  // Needed after the move as well, which leaves the string in an unspecified state; the next frame
  // appends to it.
  content_.clear();
  length_.clear();
  lengthKnown_ = false;
  ++frame_;
  return true;
}

std::size_t MessageReader::feed(std::string_view bytes) {
  if (state_ != State::Incomplete) return 0;
  std::size_t offered = bytes.size();
  while (!bytes.empty() && frame_ < 2)
    if (!feedFrame(bytes)) return offered - bytes.size();
  if (frame_ == 2) state_ = State::Complete;
  return offered - bytes.size();
}

ReaderMessage MessageReader::take() {
  ReaderMessage taken = std::move(message_);
  *this = MessageReader(bounds_);
  return taken;
}

}  // namespace tavrin::import
