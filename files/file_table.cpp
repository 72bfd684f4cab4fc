/*
 * Answers interface requests from a sorted table of Brotli streams embedded in the program. A
 * request path is stripped, expanded into an ordered list of candidate table paths, and the first
 * one present wins; its stream is then decompressed and typed by its extension. Shipped media
 * passes a strict lookup first, so the fallbacks cannot answer for it. The table and blob are
 * constants and nothing is cached, so calls share no changing state and each one decompresses
 * afresh.
 */
#include "files/file_table.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <string>

#include "files/file_table_entry.hpp"

namespace tavrin::files {

namespace {

const FileTableEntry* find(std::string_view path) {
  const FileTableEntry* begin = kFileTable;
  const FileTableEntry* end = kFileTable + kFileTableCount;
  // Relies on the table being sorted as string_view compares; an entry out of order could be
  // missed. The search stops at the first path not below the wanted one, which may be a neighbour
  // or the end, hence both checks.
  auto it = std::lower_bound(begin, end, path,
                             [](const FileTableEntry& e, std::string_view p) { return std::string_view(e.path) < p; });
  return it != end && std::string_view(it->path) == path ? it : nullptr;
}

std::string_view withoutQueryOrFragment(std::string_view path) {
  size_t cut = path.find_first_of("?#");
  return cut == std::string_view::npos ? path : path.substr(0, cut);
}

std::string_view withoutSlashes(std::string_view path) {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  return path;
}

// A request for a file with an extension (a sample, a script, a recording)
// that the table lacks must fail like a missing file: answering it with the
// start page would hand a download or a player an HTML page in its place.
// Everything else is a page address and falls back to the start page.
bool looksLikePage(std::string_view bare) {
  // Only the last segment counts: "v1.2/notes" has no dot there and is a page, "demo/part1.m4a" is
  // not.
  std::string_view last = bare.substr(bare.rfind('/') == std::string_view::npos ? 0 : bare.rfind('/') + 1);
  size_t dot = last.rfind('.');
  return dot == std::string_view::npos || last.substr(dot) == ".html";
}

}  // namespace

std::optional<std::string_view> resolve(std::string_view requestPath) {
  std::string_view bare = withoutSlashes(withoutQueryOrFragment(requestPath));
  std::array<std::string, 4> candidates;
  if (bare.empty()) {
    candidates = {"/index.html", "", "", ""};
  } else {
    std::string path = "/" + std::string(bare);
    // "/notes/?x=1" tries /notes, /notes.html, /notes/index.html, then /index.html. An empty slot
    // means no candidate and is skipped.
    candidates = {path, path + ".html", path + "/index.html", looksLikePage(bare) ? "/index.html" : ""};
  }
  for (const std::string& candidate : candidates) {
    if (candidate.empty()) continue;
    // The view is over the table's own string; one over `candidate` would dangle after the return.
    if (const FileTableEntry* entry = find(candidate)) return std::string_view(entry->path);
  }
  return std::nullopt;
}

std::optional<ServedFile> serve(std::string_view requestPath) {
  std::optional<std::string_view> path = resolve(requestPath);
  if (!path) return std::nullopt;
  // Not null here: resolve returns only paths it found in this same table.
  const FileTableEntry* entry = find(*path);
  std::string bytes(entry->originalSize, '\0');
  // Goes in as the room in the buffer and comes out as the bytes written. A stream shorter than
  // recorded is refused below, not served with trailing zero bytes.
  size_t decodedSize = bytes.size();
  BrotliDecoderResult result = BrotliDecoderDecompress(entry->size, kFileBlob + entry->offset, &decodedSize,
                                                       reinterpret_cast<uint8_t*>(bytes.data()));
  if (result != BROTLI_DECODER_RESULT_SUCCESS || decodedSize != entry->originalSize) return std::nullopt;
  std::string type = contentTypeFor(*path);
  bool isHtml = type.rfind("text/html", 0) == 0;
  return ServedFile{std::string(*path), std::move(type), std::move(bytes), isHtml};
}

std::optional<ServedFile> shippedFile(std::string_view address) {
  std::string path = address.starts_with('/') ? std::string(address) : "/" + std::string(address);
  // Without this check serve would answer "/demo" with /demo.html or the start page.
  if (find(path) == nullptr) return std::nullopt;
  return serve(path);
}

std::string contentTypeFor(std::string_view path) {
  static constexpr std::pair<std::string_view, std::string_view> kTypes[] = {
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json; charset=utf-8"},
      {".txt", "text/plain; charset=utf-8"},
      {".md", "text/markdown; charset=utf-8"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".gif", "image/gif"},
      {".webp", "image/webp"},
      {".ico", "image/x-icon"},
      {".m4a", "audio/mp4"},
      {".mp3", "audio/mpeg"},
      {".ogg", "audio/ogg"},
      {".wav", "audio/wav"},
      {".webm", "audio/webm"},
      {".woff2", "font/woff2"},
      {".wasm", "application/wasm"},
      {".map", "application/json; charset=utf-8"},
  };
  size_t dot = path.rfind('.');
  size_t slash = path.rfind('/');
  // A dot before the last slash belongs to a directory: "/v1.2/readme" has no extension and gets
  // the generic type.
  if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)) {
    std::string extension(path.substr(dot));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (auto [known, type] : kTypes)
      if (extension == known) return std::string(type);
  }
  return "application/octet-stream";
}

std::string_view contentSecurityPolicy() { return kContentSecurityPolicy; }

size_t entryCount() { return kFileTableCount; }

}  // namespace tavrin::files
