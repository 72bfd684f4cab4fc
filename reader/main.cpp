// tavrin-reader: parses the untrusted documents the engine is given (a PDF's
// or DOCX's text, a book's page images) in a process of its own, under the
// limits the engine started it with. Requests come on standard input and
// answers go to standard output, as framed messages (see
// core/import/reader_protocol.hpp); nothing else reaches it.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <string_view>

#include "core/import/reader_protocol.hpp"
#include "core/import/reader_session.hpp"

namespace {

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

int main() {
  // No file may be written (its size limit is 0): fontconfig, which tries
  // to keep a cache, must see its write fail rather than end the process.
  std::signal(SIGXFSZ, SIG_IGN);
  tavrin::import::ReaderSession session;
  tavrin::import::MessageReader reader(tavrin::import::kRequestBounds);
  std::string buffer(1'048'576, '\0');
  for (;;) {
    ssize_t got = ::read(0, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    // The engine closed its end: it needs nothing more.
    if (got <= 0) return 0;
    std::string_view bytes(buffer.data(), static_cast<std::size_t>(got));
    while (!bytes.empty()) {
      bytes.remove_prefix(reader.feed(bytes));
      if (reader.state() == tavrin::import::MessageReader::State::Malformed) return 2;
      if (reader.state() != tavrin::import::MessageReader::State::Complete) continue;
      if (!writeAll(1, tavrin::import::encodeMessage(session.answer(reader.take())))) return 0;
    }
  }
}
