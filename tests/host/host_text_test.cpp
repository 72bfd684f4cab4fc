// The window host's decoders of page input, against the GLib calls the GTK
// backend made before they moved into plain C++: same acceptance, same result.
#include <glib.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "host/app_path.hpp"
#include "host/base64.hpp"

namespace tavrin::host {
namespace {

// GLib returns null for the whole string when any escape is malformed or decodes to a zero byte,
// so the path then comes back untouched: "/%zz/%41" keeps its valid %41 too.
std::string glibPath(const std::string& path) {
  char* decoded = g_uri_unescape_string(path.c_str(), nullptr);
  if (decoded == nullptr) return path;
  std::string result(decoded);
  g_free(decoded);
  return result;
}

TEST(HostBase64, DecodesStandardBase64AndRefusesAnythingElseWhole) {
  struct Case {
    const char* text;
    // Empty text decodes to an empty string, which is a success and distinct from nullopt, the
    // refusal.
    std::optional<std::string> bytes;
  };
  // "AP8A" holds the sextets 0, 15, 60, 0, giving bytes 00 FF 00; the explicit length 3 keeps the
  // zeros that would otherwise end the literal.
  const Case cases[] = {
      {"", std::string()},
      {"QQ==", std::string("A")},
      {"QUI=", std::string("AB")},
      {"QUJD", std::string("ABC")},
      {"AP8A", std::string("\0\xff\0", 3)},
      {"+/+/", std::string("\xfb\xff\xbf")},
      {"QR==", std::string("A")},  // unused low bits are ignored
      {"QQ=", std::nullopt},
      {"QQ", std::nullopt},
      {"Q===", std::nullopt},
      {"====", std::nullopt},
      {"QQ==QUJD", std::nullopt},
      {"Q=Q=", std::nullopt},
      {"-_-_", std::nullopt},
      {"QU D", std::nullopt},
      {"QUJD\n", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decodeBase64(c.text), c.bytes) << c.text;
    // g_base64_decode skips characters outside its alphabet instead of reporting failure, so
    // refused inputs have no GLib result to compare.
    if (!c.bytes) continue;
    gsize size = 0;
    guchar* glib = g_base64_decode(c.text, &size);
    // Built from the reported size because decoded bytes may include zeros.
    EXPECT_EQ(*c.bytes, std::string(reinterpret_cast<char*>(glib), size)) << c.text;
    g_free(glib);
  }
}

TEST(HostAppPath, DecodesEscapesAndLeavesBrokenOnesAsWritten) {
  struct Case {
    const char* path;
    const char* decoded;
  };
  const Case cases[] = {
      {"/", "/"},
      {"/assets/app.js", "/assets/app.js"},
      {"/%61ssets/app%2Ejs", "/assets/app.js"},
      {"/api/exam%2Estart", "/api/exam.start"},
      {"/a%20b/%C3%A9", "/a b/\xc3\xa9"},
      {"/a%2Fb", "/a/b"},
      {"/%25", "/%"},
      {"/a+b", "/a+b"},
      {"/%", "/%"},
      {"/%4", "/%4"},
      {"/%zz/%41", "/%zz/%41"},
      {"/%00/%41", "/%00/%41"},
      {"/x%41%", "/x%41%"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decodedPath(c.path), c.decoded) << c.path;
    // The table fixes the expected text, and this second check ties the same input to GLib's
    // answer.
    EXPECT_EQ(decodedPath(c.path), glibPath(c.path)) << c.path;
  }
}

}  // namespace
}  // namespace tavrin::host
