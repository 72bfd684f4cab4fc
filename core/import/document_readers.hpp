#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>

#include "core/common/result.hpp"
#include "core/import/reader_answers.hpp"
#include "core/import/reader_process.hpp"
#include "core/import/source_text.hpp"

namespace tavrin::import {

// What a reader that has stopped with the engine answers; no page sees it.
inline constexpr const char* kReadersStopped = "The document reader has stopped.";

// The engine's only way to parse an untrusted document (a PDF's or DOCX's
// text, a book's page images): in a reader process of its own, under the
// limits, at most `parallel` at once (the others wait their turn), each
// killed when its limits pass or the engine stops. A crash, a hang or a
// bomb then costs the reader process, never the engine's memory, its
// threads or its ordered calls.
class DocumentReaders {
 public:
  explicit DocumentReaders(ReaderLimits limits = {});
  // Kills every reader process still working.
  ~DocumentReaders();
  DocumentReaders(const DocumentReaders&) = delete;
  DocumentReaders& operator=(const DocumentReaders&) = delete;

  // The text of a PDF or DOCX file, read by a process of its own.
  Result<ExtractedText> extractText(DocumentKind kind, std::string_view bytes);

  // Sends `request` to `process`, started first when it is not running,
  // once a turn is free; the process is kept for the next request when
  // `keep` and it answered. Fails with the kind's messages when the process
  // runs out of time or memory, dies or answers nonsense.
  Result<ReaderMessage> ask(std::unique_ptr<ReaderProcess>& process, DocumentKind kind, const Json& head,
                            std::string_view body, bool keep);
  // Runs `read` (a reading in this process, of a plain text) in a turn of
  // its own, so that it counts among the documents parsed at once.
  template <typename Read>
  auto inTurn(Read&& read) -> decltype(read()) {
    if (!takeTurn()) return Failure::error(kReadersStopped);
    auto answer = read();
    giveTurn();
    return answer;
  }

  // Kills every reader process now and refuses to start more: the engine is
  // stopping. Anything waiting for a reader fails at once.
  void stop();

  const ReaderLimits& limits() const { return limits_; }
  // How many reader processes are alive, for a test to wait until one works.
  std::size_t running() const { return live_.count(); }
  // The most memory any reader process has held, in bytes.
  std::uint64_t peakReaderMemory() const;

 private:
  // A turn to parse: at most limits_.parallel are held at once.
  class Turn;
  bool takeTurn();
  void giveTurn();

  ReaderLimits limits_;
  LiveReaders live_;
  mutable std::mutex mutex_;
  std::condition_variable turnFree_;
  int turnsTaken_ = 0;
  std::uint64_t peak_ = 0;
};

}  // namespace tavrin::import
