/*
 * Builds a ZIP archive with libzip. addText and addStream only register entries; close() makes
 * libzip compress them and write the file, pulling streamed bytes through LazyEntry::callback.
 * Texts and lazy entries therefore have to stay alive in the ZipOutput until the archive is closed
 * or discarded. A read failure is stored in its entry and looked up when close() fails.
 */
#include "core/import/zip_output.hpp"

#include <zip.h>

#include <ctime>
#include <optional>

namespace tavrin::import {

namespace {

Failure writerFailure(const std::string& message) {
  return Failure::error("The bundle could not be written: " + message);
}

}  // namespace

// The state of one entry whose bytes libzip asks for while it writes.
struct ZipOutput::LazyEntry {
  Opener open;
  std::uint64_t size = 0;
  std::time_t modified = 0;
  std::unique_ptr<ByteStream> stream;
  zip_error_t error;
  // The reason a read failed, in the user's words, kept because libzip only
  // passes on a code.
  std::optional<Failure> failure;

  LazyEntry() { zip_error_init(&error); }
  ~LazyEntry() { zip_error_fini(&error); }

  // Records the failure twice: the message for close() to return, and a read error code that
  // libzip fetches through ZIP_SOURCE_ERROR. The -1 tells libzip that the command failed.
  zip_int64_t fail(Failure reason) {
    failure = std::move(reason);
    zip_error_set(&error, ZIP_ER_READ, 0);
    return -1;
  }

  static zip_int64_t callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto* entry = static_cast<LazyEntry*>(state);
    switch (command) {
      case ZIP_SOURCE_OPEN: {
        // The medium is opened only when libzip opens its source and released on ZIP_SOURCE_CLOSE,
        // so queued media hold no open streams while they wait.
        Result<std::unique_ptr<ByteStream>> opened = entry->open();
        if (!opened.ok()) return entry->fail(opened.failure());
        entry->stream = std::move(opened).value();
        return 0;
      }
      case ZIP_SOURCE_READ: {
        Result<std::size_t> count = entry->stream->read(static_cast<char*>(data), length);
        if (!count.ok()) return entry->fail(count.failure());
        return static_cast<zip_int64_t>(count.value());
      }
      case ZIP_SOURCE_CLOSE:
        entry->stream.reset();
        return 0;
      case ZIP_SOURCE_STAT: {
        auto* stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &entry->error);
        if (stat == nullptr) return -1;
        zip_stat_init(stat);
        stat->valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        stat->size = entry->size;
        stat->mtime = entry->modified;
        return sizeof(zip_stat_t);
      }
      case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&entry->error, data, length);
      case ZIP_SOURCE_FREE:
        // Nothing is freed here, because lazyEntries_ owns the entry.
        return 0;
      case ZIP_SOURCE_SUPPORTS:
        // Seeking is not listed, so libzip has to read the data from front to back. The -1 ends
        // the argument list.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
      default:
        zip_error_set(&entry->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
  }
};

Result<std::unique_ptr<ZipOutput>> ZipOutput::create(const std::filesystem::path& destination) {
  int code = 0;
  // ZIP_TRUNCATE disregards what an existing archive holds, but the file itself is replaced only
  // by a successful zip_close.
  zip_t* archive = zip_open(destination.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (archive == nullptr) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    Failure failure = writerFailure(zip_error_strerror(&error));
    zip_error_fini(&error);
    return failure;
  }
  return std::unique_ptr<ZipOutput>(new ZipOutput(archive));
}

ZipOutput::ZipOutput(zip* archive) : archive_(archive) {}

ZipOutput::~ZipOutput() {
  // Reached with an archive only if close() was not called or failed; the queued entries are
  // dropped. This runs before the members are destroyed, so the sources still point at live texts
  // and entries.
  if (archive_ != nullptr) zip_discard(archive_);
}

Failure ZipOutput::archiveFailure() { return writerFailure(zip_strerror(archive_)); }

Result<Unit> ZipOutput::compressAtLevelOne(std::int64_t index) {
  if (index < 0) return archiveFailure();
  if (zip_set_file_compression(archive_, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1) != 0)
    return archiveFailure();
  return Unit{};
}

Result<Unit> ZipOutput::addText(const std::string& name, std::string text) {
  const std::string& kept = texts_.emplace_back(std::move(text));
  // libzip does not copy this buffer, and the 0 tells it not to free it, so the text must stay at
  // the same address until the archive is closed or discarded.
  zip_source_t* source = zip_source_buffer(archive_, kept.data(), kept.size(), 0);
  if (source == nullptr) return archiveFailure();
  zip_int64_t index = zip_file_add(archive_, name.c_str(), source, ZIP_FL_ENC_UTF_8);
  // The archive takes over the source only when the add succeeds; otherwise it is still ours to
  // free.
  if (index < 0) zip_source_free(source);
  return compressAtLevelOne(index);
}

Result<Unit> ZipOutput::addStream(const std::string& name, std::uint64_t size, Opener open) {
  // libzip keeps a raw pointer to the entry, and the unique_ptr holds its address fixed while
  // lazyEntries_ grows.
  auto& entry = *lazyEntries_.emplace_back(std::make_unique<LazyEntry>());
  entry.open = std::move(open);
  entry.size = size;
  entry.modified = std::time(nullptr);
  zip_source_t* source = zip_source_function(archive_, &LazyEntry::callback, &entry);
  if (source == nullptr) return archiveFailure();
  zip_int64_t index = zip_file_add(archive_, name.c_str(), source, ZIP_FL_ENC_UTF_8);
  if (index < 0) zip_source_free(source);
  return compressAtLevelOne(index);
}

Result<Unit> ZipOutput::close() {
  if (zip_close(archive_) == 0) {
    // A successful zip_close frees the archive, so the pointer is cleared to keep the destructor
    // from discarding it again. After a failure it stays valid, both for the error message and for
    // the destructor.
    archive_ = nullptr;
    return Unit{};
  }
  // A medium that could not be read says why in its own words.
  for (const auto& entry : lazyEntries_)
    if (entry->failure) return *entry->failure;
  return archiveFailure();
}

}  // namespace tavrin::import
