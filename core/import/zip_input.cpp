#include "core/import/zip_input.hpp"

#include <zip.h>

namespace tavrin::import {

namespace {

std::string messageFor(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  std::string message = zip_error_strerror(&error);
  zip_error_fini(&error);
  return message;
}

// Why the archive reader could not expand an entry, known from the
// directory alone.
std::optional<std::string> unreadableReason(const zip_stat_t& stat) {
  if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
    return messageFor(ZIP_ER_NOPASSWD);
  if ((stat.valid & ZIP_STAT_COMP_METHOD) && !zip_compression_method_supported(stat.comp_method, 0))
    return messageFor(ZIP_ER_COMPNOTSUPP);
  return std::nullopt;
}

// Deflate cannot expand more than about 1032 to 1, and a stored entry not at
// all: a directory that declares more than the data could ever give is
// refused before anything is allocated for it.
bool couldExpandTo(const ZipEntry& entry) {
  if (entry.method == ZIP_CM_STORE) return entry.declaredSize == entry.compressedSize;
  if (entry.method == ZIP_CM_DEFLATE) return entry.declaredSize / 1032 <= entry.compressedSize + 64;
  return true;
}

Failure sizeMismatch(const ZipEntry& entry) {
  return Failure::error("The archive is damaged: " + entry.name +
                        " does not expand to the size its directory declares.");
}

}  // namespace

Result<ZipInput> ZipInput::open(std::string_view bytes) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  zip_t* archive = source != nullptr ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
  if (archive == nullptr) {
    Failure failure = Failure::error(zip_error_strerror(&error));
    zip_error_fini(&error);
    if (source != nullptr) zip_source_free(source);
    return failure;
  }
  zip_error_fini(&error);
  ZipInput input(archive);
  zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t stat;
    if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat) != 0) return input.readerFailure();
    ZipEntry entry;
    entry.index = static_cast<std::uint64_t>(i);
    entry.name = (stat.valid & ZIP_STAT_NAME) ? stat.name : "";
    entry.declaredSize = (stat.valid & ZIP_STAT_SIZE) ? stat.size : 0;
    entry.compressedSize = (stat.valid & ZIP_STAT_COMP_SIZE) ? stat.comp_size : 0;
    entry.method = (stat.valid & ZIP_STAT_COMP_METHOD) ? stat.comp_method : ZIP_CM_STORE;
    entry.unreadable = unreadableReason(stat);
    input.entries_.push_back(std::move(entry));
  }
  return input;
}

ZipInput::ZipInput(ZipInput&& other) noexcept : archive_(other.archive_), entries_(std::move(other.entries_)) {
  other.archive_ = nullptr;
}

ZipInput::~ZipInput() {
  if (archive_ != nullptr) zip_discard(archive_);
}

Failure ZipInput::readerFailure() { return Failure::error(zip_strerror(archive_)); }

const ZipEntry* ZipInput::find(std::string_view name) const {
  for (const ZipEntry& entry : entries_)
    if (entry.name == name) return &entry;
  return nullptr;
}

Result<std::string> ZipInput::expand(const ZipEntry& entry) {
  if (entry.unreadable) return Failure::error(*entry.unreadable);
  if (!couldExpandTo(entry)) return sizeMismatch(entry);
  zip_file_t* file = zip_fopen_index(archive_, entry.index, 0);
  if (file == nullptr) return readerFailure();
  std::string bytes(entry.declaredSize, '\0');
  std::uint64_t filled = 0;
  Result<std::string> outcome = Failure::error("");
  for (;;) {
    // Once the declared size is reached, one more byte is asked for: there
    // must be none, and reaching the end is when the reader checks the CRC.
    char extra = 0;
    bool full = filled == bytes.size();
    zip_int64_t got = full ? zip_fread(file, &extra, 1) : zip_fread(file, bytes.data() + filled, bytes.size() - filled);
    if (got < 0) {
      outcome = Failure::error(zip_error_strerror(zip_file_get_error(file)));
      break;
    }
    if (got == 0) {
      outcome = full ? Result<std::string>(std::move(bytes)) : Result<std::string>(sizeMismatch(entry));
      break;
    }
    if (full) {
      outcome = sizeMismatch(entry);
      break;
    }
    filled += static_cast<std::uint64_t>(got);
  }
  zip_fclose(file);
  return outcome;
}

}  // namespace tavrin::import
