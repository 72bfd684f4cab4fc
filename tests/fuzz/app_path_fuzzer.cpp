// Paths of app-scheme requests as the web view hands them over, through the
// same decoding, engine-prefix test and file-table lookup as the window host,
// over a small table packed from app_files/. The decoding must match the GLib
// unescaping the host used before it moved into plain C++; a request either
// is an engine call, or finds nothing, or is answered by a table entry that
// resolves to itself.
#include <glib.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "files/file_table.hpp"
#include "host/app_path.hpp"
#include "host/app_requests.hpp"
#include "tests/fuzz/fuzz_check.hpp"

using namespace tavrin;

namespace {

// The host's decoding before it moved: GLib's unescaping, or the path as
// written when that fails.
std::string decodedBefore(const std::string& path) {
  char* decoded = g_uri_unescape_string(path.c_str(), nullptr);
  if (decoded == nullptr) return path;
  std::string result(decoded);
  g_free(decoded);
  return result;
}

std::string percentEncoded(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    out += '%';
    out += kHex[c >> 4];
    out += kHex[c & 15];
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string raw(reinterpret_cast<const char*>(data), size);
  // The web view's path is a C string.
  if (raw.find('\0') != std::string::npos) return 0;

  std::string path = host::decodedPath(raw);
  FUZZ_CHECK(path == decodedBefore(raw));
  FUZZ_CHECK(path.size() <= raw.size());
  FUZZ_CHECK(host::decodedPath(percentEncoded(raw)) == raw);

  for (const char* method : {"GET", "POST"}) {
    std::optional<std::string> operation = host::engineOperationFor(method, path);
    if (operation) {
      FUZZ_CHECK(std::string_view(method) == "POST" && !operation->empty());
      FUZZ_CHECK(path == "/api/" + *operation);
    }
  }

  std::optional<std::string_view> entry = files::resolve(path);
  host::AppAnswer answer = host::answerFileRequest(path);
  if (!entry) {
    FUZZ_CHECK(answer.status == 404);
    return 0;
  }
  FUZZ_CHECK(entry->starts_with("/"));
  FUZZ_CHECK(files::resolve(*entry) == entry);
  FUZZ_CHECK(answer.status == 200);
  FUZZ_CHECK(answer.header("Content-Type") == files::contentTypeFor(*entry));
  return 0;
}
