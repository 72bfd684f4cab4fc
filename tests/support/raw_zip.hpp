#pragma once

#include <zip.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace tavrin::testing {

// One entry of an archive made byte by byte: what its headers declare may
// differ from what it holds, as a hostile or damaged archive's would.
struct RawEntry {
  std::string name;
  // The bytes as they sit in the archive (compressed ones when `method` says so).
  std::string data;
  std::uint16_t method = 0;  // 0 stored, 8 deflate, 9 deflate64 (which libzip cannot expand)
  std::optional<std::uint32_t> declaredSize = std::nullopt;
  std::optional<std::uint32_t> crc = std::nullopt;
};

inline std::uint32_t crc32Of(const std::string& bytes) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char b : bytes) crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

// A ZIP archive with the given entries, local headers and central directory
// declaring the same fields.
inline std::string rawZip(const std::vector<RawEntry>& entries) {
  auto put16 = [](std::string& out, std::uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
  };
  auto put32 = [&](std::string& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
  };
  std::string archive;
  std::string directory;
  for (const RawEntry& entry : entries) {
    std::uint32_t crc = entry.crc.value_or(crc32Of(entry.data));
    std::uint32_t size = entry.declaredSize.value_or(static_cast<std::uint32_t>(entry.data.size()));
    std::uint32_t offset = static_cast<std::uint32_t>(archive.size());
    auto common = [&](std::string& out) {
      put16(out, 20);      // version needed
      put16(out, 0x0800);  // names in UTF-8
      put16(out, entry.method);
      put16(out, 0);       // time
      put16(out, 0x5A21);  // date: 2025-01-01
      put32(out, crc);
      put32(out, static_cast<std::uint32_t>(entry.data.size()));
      put32(out, size);
      put16(out, static_cast<std::uint32_t>(entry.name.size()));
      put16(out, 0);  // extra
    };
    put32(archive, 0x04034b50);
    common(archive);
    archive += entry.name;
    archive += entry.data;

    put32(directory, 0x02014b50);
    put16(directory, 20);  // made by
    common(directory);
    put16(directory, 0);  // comment
    put16(directory, 0);  // disk
    put16(directory, 0);  // internal attributes
    put32(directory, 0);  // external attributes
    put32(directory, offset);
    directory += entry.name;
  }
  std::uint32_t directoryOffset = static_cast<std::uint32_t>(archive.size());
  archive += directory;
  put32(archive, 0x06054b50);
  put16(archive, 0);
  put16(archive, 0);
  put16(archive, static_cast<std::uint32_t>(entries.size()));
  put16(archive, static_cast<std::uint32_t>(entries.size()));
  put32(archive, static_cast<std::uint32_t>(directory.size()));
  put32(archive, directoryOffset);
  put16(archive, 0);
  return archive;
}

// Changes the uncompressed size an archive of 32-bit headers declares for
// `name`, in its local header and in the central directory alike.
inline void patchDeclaredSize(std::string& archive, const std::string& name, std::uint32_t size) {
  auto patch = [&](std::size_t at) {
    for (int i = 0; i < 4; ++i) archive[at + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
  };
  for (std::size_t at = 0; (at = archive.find(name, at)) != std::string::npos; at += name.size()) {
    if (at >= 46 && archive.compare(at - 46, 4, "PK\x01\x02") == 0) patch(at - 46 + 24);
    if (at >= 30 && archive.compare(at - 30, 4, "PK\x03\x04") == 0) patch(at - 30 + 22);
  }
}

inline std::string fileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// An entry of an archive as libzip lists it.
struct ListedEntry {
  std::string name;
  std::uint16_t method = 0;
  std::string bytes;

  bool operator==(const ListedEntry&) const = default;
};

// Every entry of the archive file, in archive order, with its bytes.
inline std::vector<ListedEntry> listArchive(const std::filesystem::path& file) {
  std::vector<ListedEntry> listed;
  int code = 0;
  zip_t* archive = zip_open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
  if (archive == nullptr) return listed;
  for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
    zip_stat_t stat;
    zip_stat_index(archive, i, 0, &stat);
    std::string bytes(stat.size, '\0');
    zip_file_t* entry = zip_fopen_index(archive, i, 0);
    zip_fread(entry, bytes.data(), bytes.size());
    zip_fclose(entry);
    listed.push_back({stat.name, stat.comp_method, bytes});
  }
  zip_close(archive);
  return listed;
}

}  // namespace tavrin::testing
