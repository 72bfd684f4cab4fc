/*
 * Limits how many documents are parsed at once and turns the way each reader process ended into an
 * answer or a message for that kind of document. A request takes a turn, starts or reuses a
 * process, exchanges one message with it and gives the turn back. The turn count, the peak and the
 * change to stopping are guarded by one mutex, which is not held during an exchange.
 */
#include "core/import/document_readers.hpp"

#include <utility>

namespace tavrin::import {

DocumentReaders::DocumentReaders(ReaderLimits limits) : limits_(std::move(limits)) {
  if (limits_.program.empty()) limits_.program = readerProgram();
  // With a limit of 0 no turn would ever be free, and takeTurn() would wait until stop().
  if (limits_.parallel < 1) limits_.parallel = 1;
}

DocumentReaders::~DocumentReaders() { stop(); }

void DocumentReaders::stop() {
  {
    // Stopping under the mutex keeps a waiter from testing its condition just before the change
    // and then sleeping through the notification.
    std::lock_guard lock(mutex_);
    live_.stop();
  }
  turnFree_.notify_all();
}

bool DocumentReaders::takeTurn() {
  std::unique_lock lock(mutex_);
  turnFree_.wait(lock, [this] { return live_.stopping() || turnsTaken_ < limits_.parallel; });
  if (live_.stopping()) return false;
  ++turnsTaken_;
  return true;
}

void DocumentReaders::giveTurn() {
  {
    std::lock_guard lock(mutex_);
    --turnsTaken_;
  }
  turnFree_.notify_one();
}

std::uint64_t DocumentReaders::peakReaderMemory() const {
  std::lock_guard lock(mutex_);
  return peak_;
}

Result<ReaderMessage> DocumentReaders::ask(std::unique_ptr<ReaderProcess>& process, DocumentKind kind, const Json& head,
                                           std::string_view body, bool keep) {
  if (!takeTurn()) return Failure::error(kReadersStopped);
  // Gives the turn back on every way out, an exception included.
  struct Given {
    DocumentReaders& readers;
    ~Given() { readers.giveTurn(); }
  } given{*this};
  if (process == nullptr || !process->running())
    process = std::make_unique<ReaderProcess>(limits_.program, limits_, live_);
  ReaderProcess::Exchange exchange = process->exchange(head, body);
  {
    std::lock_guard lock(mutex_);
    peak_ = std::max(peak_, process->peakMemory());
  }
  // The peak is read above, since the process may be gone after this. A kept process stays alive
  // without holding a turn.
  if (exchange.end != ReaderEnd::Answered || !keep) process.reset();
  const ReaderFaultMessages& messages = faultMessages(kind);
  switch (exchange.end) {
    case ReaderEnd::Answered:
      return std::move(exchange.answer);
    case ReaderEnd::TimedOut:
      return Failure::error(messages.tooLong);
    case ReaderEnd::OutOfMemory:
      return Failure::error(messages.tooLarge);
    case ReaderEnd::Stopped:
      return Failure::error(kReadersStopped);
    case ReaderEnd::Died:
    case ReaderEnd::Malformed:
      break;
  }
  return Failure::error(messages.damaged);
}

Result<ExtractedText> DocumentReaders::extractText(DocumentKind kind, std::string_view bytes) {
  Json head{{"read", kind == DocumentKind::Pdf ? "pdf" : "docx"}};
  std::unique_ptr<ReaderProcess> process;
  return extractedTextAnswer(TAVRIN_TRY(ask(process, kind, head, bytes, false)), kind);
}

}  // namespace tavrin::import
