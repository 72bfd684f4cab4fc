/*
 * Repairs the Duration of a WebM file held in a string by walking its EBML elements and rebuilding
 * the Info element. locateInfo walks from the EBML header into the Segment and stops at the first
 * Info, noting a SeekHead passed on the way. fixWebmDuration then builds a new Info, shifts the
 * SeekHead positions in a copied prefix, joins the rest of the file and corrects the Segment size
 * last. Every offset refers to the unmodified input, so the order of these edits matters. When a
 * step gives up, the input is returned as it came.
 */
#include "core/store/webm_duration.hpp"

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace tavrin::store {

namespace {

// IDs are held with their length marker bits, just as they stand in the file, so readElement can
// compare them and putId can write them unchanged.
constexpr uint64_t kEbmlHeader = 0x1A45DFA3;
constexpr uint64_t kSegment = 0x18538067;
constexpr uint64_t kSeekHead = 0x114D9B74;
constexpr uint64_t kSeek = 0x4DBB;
constexpr uint64_t kSeekPosition = 0x53AC;
constexpr uint64_t kInfo = 0x1549A966;
constexpr uint64_t kTimecodeScale = 0x2AD7B1;
constexpr uint64_t kDuration = 0x4489;
constexpr uint64_t kCluster = 0x1F43B675;

struct Element {
  uint64_t id = 0;
  size_t start = 0;      // first byte of the ID
  size_t sizeStart = 0;  // first byte of the size field
  size_t sizeLength = 0;
  size_t dataStart = 0;
  uint64_t size = 0;
  // When set, `size` is 0 and end() equals `dataStart`, so a caller must test this before using
  // end() to step on.
  bool unknownSize = false;
  size_t end() const { return dataStart + size; }
};

// The leading zero bits of the first byte give the length: 0x1A has three, so 4 bytes; 0x42 has
// one, so 2. Zero means no valid length.
int vintLength(uint8_t first) { return first == 0 ? 0 : std::countl_zero(first) + 1; }

// Reads one element header at `pos`. A returned element of known size ends at or before `limit`,
// so callers can read its data and step to end() without further bounds checks.
std::optional<Element> readElement(const std::string& d, size_t pos, size_t limit) {
  if (pos >= limit) return std::nullopt;
  Element e;
  e.start = pos;
  int idLength = vintLength(static_cast<uint8_t>(d[pos]));
  if (idLength == 0 || idLength > 4 || pos + idLength > limit) return std::nullopt;
  for (int i = 0; i < idLength; ++i) e.id = (e.id << 8) | static_cast<uint8_t>(d[pos + i]);
  pos += idLength;
  if (pos >= limit) return std::nullopt;
  int sizeLength = vintLength(static_cast<uint8_t>(d[pos]));
  if (sizeLength == 0 || pos + sizeLength > limit) return std::nullopt;
  // Unlike the ID, the size drops its marker bit: 0x83 is one byte long and gives 3. A size whose
  // value bits are all ones, such as 0xFF, means unknown.
  uint64_t size = static_cast<uint8_t>(d[pos]) & (0xff >> sizeLength);
  bool allOnes = size == (0xffu >> sizeLength);
  for (int i = 1; i < sizeLength; ++i) {
    uint8_t byte = static_cast<uint8_t>(d[pos + i]);
    allOnes = allOnes && byte == 0xff;
    size = (size << 8) | byte;
  }
  e.sizeStart = pos;
  e.sizeLength = static_cast<size_t>(sizeLength);
  e.dataStart = pos + sizeLength;
  e.unknownSize = allOnes;
  e.size = allOnes ? 0 : size;
  // `dataStart` is at most `limit` here, so the subtraction cannot wrap, while adding a huge size
  // to `dataStart` could.
  if (!allOnes && e.size > limit - e.dataStart) return std::nullopt;
  return e;
}

uint64_t readUnsigned(const std::string& d, const Element& e) {
  uint64_t value = 0;
  for (size_t i = 0; i < e.size; ++i) value = (value << 8) | static_cast<uint8_t>(d[e.dataStart + i]);
  return value;
}

// Only 4 and 8 byte floats are decoded; another width, including an empty element, gives no value,
// and fixWebmDuration then replaces that Duration.
std::optional<double> readFloat(const std::string& d, const Element& e) {
  uint64_t bits = readUnsigned(d, e);
  if (e.size == 4) return static_cast<double>(std::bit_cast<float>(static_cast<uint32_t>(bits)));
  if (e.size == 8) return std::bit_cast<double>(bits);
  return std::nullopt;
}

void putId(std::string& out, uint64_t id) {
  // The marker bits make the value reveal its width: 0x4489 takes 2 bytes, 0x2AD7B1 takes 3.
  int length = id > 0xFFFFFF ? 4 : id > 0xFFFF ? 3 : id > 0xFF ? 2 : 1;
  for (int i = length - 1; i >= 0; --i) out += static_cast<char>((id >> (8 * i)) & 0xff);
}

// Sizes are always written in eight bytes: simple, and valid for any value.
std::string sizeField(uint64_t size) {
  std::string out(1, '\x01');
  for (int i = 6; i >= 0; --i) out += static_cast<char>((size >> (8 * i)) & 0xff);
  return out;
}

// Finds the Segment's children: the first Info, and a SeekHead before it.
struct SegmentLayout {
  Element segment;
  Element info;
  std::optional<Element> seekHead;
};

std::optional<SegmentLayout> locateInfo(const std::string& d) {
  auto header = readElement(d, 0, d.size());
  if (!header || header->id != kEbmlHeader || header->unknownSize) return std::nullopt;
  auto segment = readElement(d, header->end(), d.size());
  if (!segment || segment->id != kSegment) return std::nullopt;
  size_t limit = segment->unknownSize ? d.size() : segment->end();
  SegmentLayout layout{*segment, {}, std::nullopt};
  for (size_t pos = segment->dataStart; pos < limit;) {
    auto child = readElement(d, pos, limit);
    // A child of unknown size cannot be stepped over, and reaching a Cluster means no Info came
    // before the media.
    if (!child || child->unknownSize || child->id == kCluster) return std::nullopt;
    if (child->id == kSeekHead) layout.seekHead = child;
    if (child->id == kInfo) {
      layout.info = *child;
      return layout;
    }
    pos = child->end();
  }
  return std::nullopt;
}

// Elements after Info move by `delta`; their SeekHead positions follow them.
// Each position is rewritten in its own width; one that no longer fits makes
// the whole fix give up.
bool shiftSeekPositions(std::string& d, const Element& seekHead, uint64_t infoOffset, int64_t delta) {
  for (size_t pos = seekHead.dataStart; pos < seekHead.end();) {
    auto seek = readElement(d, pos, seekHead.end());
    if (!seek || seek->unknownSize) return false;
    if (seek->id == kSeek) {
      for (size_t inner = seek->dataStart; inner < seek->end();) {
        auto field = readElement(d, inner, seek->end());
        if (!field || field->unknownSize) return false;
        if (field->id == kSeekPosition && field->size >= 1 && field->size <= 8) {
          uint64_t position = readUnsigned(d, *field);
          // Positions count from the Segment's first data byte, as `infoOffset` does. Info itself
          // and what precedes it stay put.
          if (position > infoOffset) {
            uint64_t moved = position + static_cast<uint64_t>(delta);
            // A 2-byte position of 65500 moved by 60 gives 65560, above 65535, so it fails. Eight
            // bytes skip the test because a shift by 64 bits is undefined.
            if (field->size < 8 && (moved >> (8 * field->size)) != 0) return false;
            for (size_t i = 0; i < field->size; ++i)
              d[field->dataStart + field->size - 1 - i] = static_cast<char>((moved >> (8 * i)) & 0xff);
          }
        }
        inner = field->end();
      }
    }
    pos = seek->end();
  }
  return true;
}

}  // namespace

std::string fixWebmDuration(std::string data, double milliseconds) {
  std::optional<SegmentLayout> layout = locateInfo(data);
  if (!layout) return data;
  const Element& info = layout->info;

  std::string body;
  for (size_t pos = info.dataStart; pos < info.end();) {
    auto child = readElement(data, pos, info.end());
    if (!child || child->unknownSize) return data;
    if (child->id == kDuration) {
      std::optional<double> duration = readFloat(data, *child);
      if (duration && *duration > 0) return data;
    } else if (child->id != kTimecodeScale) {
      // Other children are copied byte for byte; the old TimecodeScale and Duration are left out
      // so that the new pair stands alone.
      body.append(data, child->start, child->end() - child->start);
    }
    pos = child->end();
  }
  std::string fixed;
  putId(fixed, kTimecodeScale);
  fixed += '\x83';
  fixed += std::string("\x0f\x42\x40", 3);  // 1,000,000 ns: one tick per millisecond
  putId(fixed, kDuration);
  fixed += '\x88';
  uint64_t bits = std::bit_cast<uint64_t>(milliseconds);
  for (int i = 7; i >= 0; --i) fixed += static_cast<char>((bits >> (8 * i)) & 0xff);
  body = fixed + body;

  std::string newInfo;
  putId(newInfo, kInfo);
  newInfo += sizeField(body.size());
  newInfo += body;
  // An Info of 12 bytes (4 ID, 1 size, 7 TimecodeScale) becomes 30 (4 ID, 8 size, 7 TimecodeScale,
  // 11 Duration), so `delta` is 18.
  int64_t delta = static_cast<int64_t>(newInfo.size()) - static_cast<int64_t>(info.end() - info.start);

  std::string result = data.substr(0, info.start);
  // The SeekHead lies before Info, so its offsets hold in this prefix too. A failure may leave
  // `result` half changed, but `data` is untouched.
  if (layout->seekHead && !shiftSeekPositions(result, *layout->seekHead, info.start - layout->segment.dataStart, delta))
    return data;
  result += newInfo;
  result.append(data, info.end());
  if (!layout->segment.unknownSize) {
    const Element& segment = layout->segment;
    // Done last, since widening a shorter size field to eight bytes moves everything behind it.
    // Seek positions are unaffected, as they count from after that field.
    result.replace(segment.sizeStart, segment.sizeLength, sizeField(segment.size + delta));
  }
  return result;
}

}  // namespace tavrin::store
