/*
 * Checks how a medium's bytes and declared type together decide what is kept and what is sent
 * back. storableMedia handles a new medium and either returns a blob with an allowed type or fails
 * with a message that starts with the file's name; answerableMedia handles a blob already stored
 * and has no way to fail. In both, a readable SVG comes out as a PNG picture. The helpers make
 * small PNGs and read size and colour back from the header, so no test has to decode pixels. The
 * tests share only constants and can run in any order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/media/media_type.hpp"
#include "core/media/png_encoding.hpp"
#include "core/media/stored_media.hpp"

namespace tavrin::testing {
namespace {

using media::MediaBlob;

// An SVG chart whose script, if it ever ran, would report through the page.
constexpr const char* kScriptedSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="30" onload="fetch('/ran')">)svg"
    R"svg(<script>document.title = 'ran'</script><rect width="40" height="30" fill="#c00"/></svg>)svg";
// The same page is offered under different types, to show that its bytes count whatever the
// declaration says.
constexpr const char* kPage = "<!DOCTYPE html><html><body><script>document.title = 'ran'</script></body></html>";

// Encodes a picture of one flat colour. 0xff0000 gives red, which the encoder must write as RGB,
// while 0 gives black, which counts as gray. A failed encoding yields an empty string.
std::string pngOf(int width, int height, std::uint32_t colour) {
  // The cast comes before the multiplication so that the product is computed as size_t and not as
  // int.
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, colour);
  // The raster only points at the pixels, so the vector has to live until encodePng returns. A row
  // takes width * 4 bytes, 12 for a width of 3.
  Result<std::string> png =
      media::encodePng(media::RasterImage{width, height, width * 4, reinterpret_cast<const char*>(pixels.data())},
                       media::PngCompression::Fast);
  return png.ok() ? png.value() : std::string();
}

// Reads four bytes, highest first, as PNG stores its numbers: 00 00 01 2c gives 300. The cast to
// unsigned char keeps bytes from 0x80 up from being sign-extended over the bits already gathered,
// and at() throws if the string is too short.
std::uint32_t bigEndianAt(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = at; i < at + 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes.at(i));
  return value;
}

struct Picture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool coloured = false;  // the encoder writes RGB only when some pixel is not gray
};

// Reads a PNG's header: its size and whether it holds any colour.
Picture pictureOf(const std::string& png) {
  // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
  // function that returns one.
  EXPECT_EQ(media::sniffContent(png), media::SniffedContent::Png);
  // Byte 25 is the last one read, so 26 bytes are needed. A shorter input gives a picture of 0 by
  // 0, which then fails the size checks.
  if (png.size() < 26) return {};
  // The signature, chunk length and chunk name fill bytes 0 to 15; width is at 16, height at 20,
  // bit depth at 24 and colour type at 25, where 2 means RGB.
  return Picture{bigEndianAt(png, 16), bigEndianAt(png, 20), png[25] == 2};
}

// The length is given because the literal holds zero bytes; without it the string would end after
// five characters.
const std::string kAudio = std::string("RIFF\x24\0\0\0WAVEfmt ", 16);

// Every kind of medium a user may bring, and what the engine stores for it.
TEST(StoredMedia, EachMediumIsStoredUnderAnAllowedTypeOrRefusedByName) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* declared;
    const char* stored;  // nullptr: refused
    // Compared as a prefix, so a case can end at "could not be drawn: " and leave the drawing
    // library's own wording open.
    const char* refusal = "";
  } cases[] = {
      {"SVG with script, declared as SVG", kScriptedSvg, "image/svg+xml", "image/png"},
      {"SVG with script, declared as PNG", kScriptedSvg, "image/png", "image/png"},
      {"SVG with script, declared as nothing", kScriptedSvg, "", "image/png"},
      {"SVG behind a declaration, a comment and a document type",
       std::string("\xef\xbb\xbf<?xml version=\"1.0\"?>\n<!-- chart -->\n<!DOCTYPE svg [ <!ENTITY e \"x\"> ]>\n") +
           kScriptedSvg,
       "application/octet-stream", "image/png"},
      {"SVG under a namespace prefix",
       R"(<s:svg xmlns:s="http://www.w3.org/2000/svg" width="4" height="4"><s:rect width="4" height="4"/></s:svg>)",
       "image/webp", "image/png"},
      {"HTML declared as GIF", kPage, "image/gif", nullptr,
       "chart.gif: a web page or an XML document cannot be stored as an image or a recording."},
      {"HTML declared as HTML", kPage, "text/html", nullptr,
       "chart.gif: a web page or an XML document cannot be stored as an image or a recording."},
      {"plain text declared as HTML", "hello", "Text/HTML; charset=utf-8", nullptr,
       "chart.gif: a web page or an XML document cannot be stored as an image or a recording."},
      {"XHTML", "<html xmlns=\"http://www.w3.org/1999/xhtml\"/>", "application/xhtml+xml", nullptr,
       "chart.gif: a web page or an XML document cannot be stored as an image or a recording."},
      {"XML declared as an image", "  <?xml version=\"1.0\"?><note/>", "image/png", nullptr,
       "chart.gif: a web page or an XML document cannot be stored as an image or a recording."},
      {"HTML in UTF-16", std::string("\xff\xfe<\0h\0", 6), "image/jpeg", nullptr,
       "chart.gif: a web page or an XML document cannot be stored as an image or a recording."},
      {"an SVG that cannot be read", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect", "image/svg+xml", nullptr,
       "chart.gif: The SVG image could not be drawn: "},
      {"an SVG of no area", R"(<svg xmlns="http://www.w3.org/2000/svg" width="0" height="10"/>)", "image/svg+xml",
       nullptr, "chart.gif: The SVG image could not be drawn: it has no area."},
      {"declared SVG whose bytes are a PNG", pngOf(2, 2, 0), "image/svg+xml", nullptr,
       "chart.gif: The SVG image could not be drawn: "},
      {"a real PNG", pngOf(3, 2, 0xff0000), "image/png", "image/png"},
      {"a PNG declared as nothing", pngOf(3, 2, 0xff0000), "", "application/octet-stream"},
      {"a recording", kAudio, "audio/wav", "audio/wav"},
      {"a recorder's WebM", "\x1a\x45\xdf\xa3", "audio/webm;codecs=opus", "audio/webm;codecs=opus"},
      {"a type in capitals", "ID3", "Audio/MPEG", "audio/mpeg"},
      {"parameters that are not plain text", "ID3", "audio/mpeg;x=\r\nSet-Cookie: a", "audio/mpeg"},
      {"an unknown type", "%PDF-1.7", "application/pdf", "application/octet-stream"},
      {"a video type", "....ftyp", "video/mp4", "application/octet-stream"},
      {"a script type", "alert(1)", "application/javascript", "application/octet-stream"},
      {"a near miss of an audio type", "x", "audiox/html", "application/octet-stream"},
  };
  for (const Case& c : cases) {
    // Every case goes in under the name "chart.gif", whatever its content, which is why each
    // refusal begins with it.
    Result<MediaBlob> stored = media::storableMedia(MediaBlob{c.bytes, c.declared}, "chart.gif");
    if (c.stored == nullptr) {
      // Ends the test if the medium was accepted, since failure() is read next.
      ASSERT_FALSE(stored.ok()) << c.what;
      EXPECT_TRUE(stored.failure().message.starts_with(c.refusal)) << c.what << ": " << stored.failure().message;
      continue;
    }
    ASSERT_TRUE(stored.ok()) << c.what << ": " << stored.failure().message;
    EXPECT_EQ(stored.value().type, c.stored) << c.what;
    // A drawn SVG has new bytes, so only their kind can be checked. Everything else, including a
    // PNG that came in as one, must be stored byte for byte. The std::string makes this a
    // comparison of text and not of pointers.
    if (std::string(c.stored) == "image/png" && media::sniffContent(c.bytes) != media::SniffedContent::Png) {
      EXPECT_EQ(media::sniffContent(stored.value().bytes), media::SniffedContent::Png) << c.what;
    } else {
      EXPECT_EQ(stored.value().bytes, c.bytes) << c.what;
    }
  }
}

// Media stored by earlier versions, under any type, still open, and nothing
// that could run goes out under a type a browser would run.
TEST(StoredMedia, MediaStoredBeforeAreAnsweredSafelyAndNeverRefused) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* stored;
    // Content that cannot be shown falls back to application/octet-stream. The broken SVG is such
    // a case: storableMedia refuses an unreadable SVG, but here it is answered with its bytes
    // unchanged.
    const char* answered;
  } cases[] = {
      {"an SVG stored as SVG", kScriptedSvg, "image/svg+xml", "image/png"},
      {"an SVG stored as PNG", kScriptedSvg, "image/png", "image/png"},
      {"a broken SVG", "<svg", "image/svg+xml", "application/octet-stream"},
      {"a page", kPage, "text/html", "application/octet-stream"},
      {"a page stored as a GIF", kPage, "image/gif", "application/octet-stream"},
      {"XML", "<a/>", "text/xml", "application/octet-stream"},
      {"a real PNG", pngOf(1, 1, 0), "image/png", "image/png"},
      {"a recording", kAudio, "audio/wav", "audio/wav"},
      {"no type", "bytes", "", "application/octet-stream"},
  };
  for (const Case& c : cases) {
    MediaBlob answered = media::answerableMedia(MediaBlob{c.bytes, c.stored});
    EXPECT_EQ(answered.type, c.answered) << c.what;
    if (std::string(c.answered) == "image/png")
      EXPECT_EQ(media::sniffContent(answered.bytes), media::SniffedContent::Png) << c.what;
    else
      EXPECT_EQ(answered.bytes, c.bytes) << c.what;
  }
}

// Sizes follow from the cases: an inch is 96 pixels, the viewBox serves when no absolute width is
// given, and 1024 by 1024 when there is neither. Fractions round up, so 20.5 becomes 21. Above
// 4096 both sides shrink by one factor: 8192 by 16384 is divided by 4 to 2048 by 4096, and 100000
// by 50 becomes 4096 by 2.048, hence 3.
TEST(StoredMedia, AnSvgBecomesAPictureOfItsOwnSizeBoundedToFourThousandPixelsASide) {
  struct Case {
    const char* svg;
    std::uint32_t width;
    std::uint32_t height;
  } cases[] = {
      {R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="30"/>)", 40, 30},
      {R"(<svg xmlns="http://www.w3.org/2000/svg" width="1in" height="0.5in"/>)", 96, 48},
      {R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 300 150"/>)", 300, 150},
      {R"(<svg xmlns="http://www.w3.org/2000/svg" width="100%" viewBox="0 0 20.5 10"/>)", 21, 10},
      {R"(<svg xmlns="http://www.w3.org/2000/svg"/>)", 1024, 1024},
      {R"(<svg xmlns="http://www.w3.org/2000/svg" width="100000" height="50"/>)", 4096, 3},
      {R"(<svg xmlns="http://www.w3.org/2000/svg" width="8192" height="16384"/>)", 2048, 4096},
      {R"(<svg xmlns="http://www.w3.org/2000/svg" width="1e30" height="1e30"/>)", 4096, 4096},
  };
  for (const Case& c : cases) {
    Result<MediaBlob> stored = media::storableMedia(MediaBlob{c.svg, "image/svg+xml"}, "chart.svg");
    ASSERT_TRUE(stored.ok()) << c.svg << ": " << stored.failure().message;
    Picture picture = pictureOf(stored.value().bytes);
    EXPECT_EQ(picture.width, c.width) << c.svg;
    EXPECT_EQ(picture.height, c.height) << c.svg;
  }
}

// The drawing reads nothing outside the document: a picture it names by a
// file's path or address stays undrawn, while one inside it as a data:
// address is drawn (the check's own proof that a red picture would show).
TEST(StoredMedia, AnSvgDrawsNothingFromOutsideItself) {
  // The same red picture is used as a file on disk and as a data: address, so the cases differ
  // only in how the SVG reaches it.
  std::string red = pngOf(8, 8, 0xff0000);
  std::string path = ::testing::TempDir() + "tavrin-red.png";
  {
    FILE* file = std::fopen(path.c_str(), "wb");
    // The file has to exist. Otherwise the cases that name it would stay without colour merely
    // because there was nothing to load.
    ASSERT_NE(file, nullptr);
    std::fwrite(red.data(), 1, red.size(), file);
    // Closing flushes the bytes to disk before any SVG refers to the file.
    std::fclose(file);
  }
  static constexpr const char* kBase64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string encoded;
  // Base64: three bytes form a 24-bit block that is cut into four 6-bit indexes. A PNG starts with
  // 89 50 4e, which gives 34, 21, 1 and 14, or "iVBO".
  for (std::size_t i = 0; i < red.size(); i += 3) {
    std::uint32_t block = static_cast<unsigned char>(red[i]) << 16;
    if (i + 1 < red.size()) block |= static_cast<unsigned char>(red[i + 1]) << 8;
    if (i + 2 < red.size()) block |= static_cast<unsigned char>(red[i + 2]);
    encoded += kBase64[block >> 18 & 63];
    encoded += kBase64[block >> 12 & 63];
    // Padding stands in for missing bytes: one byte left over ends in "==", two end in a single
    // "=".
    encoded += i + 1 < red.size() ? kBase64[block >> 6 & 63] : '=';
    encoded += i + 2 < red.size() ? kBase64[block & 63] : '=';
  }
  // The image covers the whole 8 by 8 drawing, so if it is loaded the result holds red pixels.
  auto withImage = [](const std::string& href) {
    return R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="8" height="8">)"
           R"(<image width="8" height="8" xlink:href=")" +
           href + R"("/></svg>)";
  };
  struct Case {
    std::string svg;
    bool coloured;
  } cases[] = {
      {withImage("file://" + path), false},
      {withImage(path), false},
      {withImage("tavrin-red.png"), false},
      {withImage("http://127.0.0.1:9/red.png"), false},
      {R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xi="http://www.w3.org/2001/XInclude" width="8" height="8">)"
       R"(<xi:include href="file://)" +
           path + R"(" parse="text"/></svg>)",
       false},
      {R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"><style>@import url("file://)svg" + path +
           R"svg(");</style></svg>)svg",
       false},
      {withImage("data:image/png;base64," + encoded), true},
  };
  for (const Case& c : cases) {
    Result<MediaBlob> stored = media::storableMedia(MediaBlob{c.svg, "image/svg+xml"}, "chart.svg");
    // A reference that is not followed does not make the SVG unreadable: it must still be stored,
    // only without the picture.
    ASSERT_TRUE(stored.ok()) << c.svg << ": " << stored.failure().message;
    // With nothing drawn the picture holds no colour and the encoder does not choose RGB. The last
    // case must be coloured, or the others would prove nothing.
    EXPECT_EQ(pictureOf(stored.value().bytes).coloured, c.coloured) << c.svg;
  }
  // Comes after the loop because the file must be there while the SVGs are drawn.
  std::remove(path.c_str());
}

TEST(StoredMedia, AnSvgLargerThanTheLimitIsRefusedUnread) {
  // The spaces alone make 8,388,608 bytes, exactly 8 MB, and the tags push the document just past
  // it. It is otherwise well formed, so size is the only ground for refusal.
  std::string huge =
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4">)" + std::string(8 * 1'048'576, ' ') + "</svg>";
  Result<MediaBlob> stored = media::storableMedia(MediaBlob{huge, "image/svg+xml"}, "big.svg");
  ASSERT_FALSE(stored.ok());
  // The whole message is compared here, so the refusal must name the size and not a parsing error.
  EXPECT_EQ(stored.failure().message, "big.svg: The SVG image could not be drawn: it is larger than 8 MB.");
}

}  // namespace
}  // namespace tavrin::testing
