#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>

#include "core/import/reader_protocol.hpp"

namespace tavrin::import {

// What a document may cost the reader process that parses it.
struct ReaderLimits {
  // The wall-clock time one request may take: a 300-page book's text is
  // read in under a second, its page drawn in a few milliseconds.
  std::chrono::milliseconds time = std::chrono::seconds(30);
  // The memory (resident) the process may hold: poppler reads a book in
  // tens of MB; a drawing bomb asks for gigabytes.
  std::uint64_t memory = 1024ULL * 1'048'576;
  // How many documents are parsed at once; others wait their turn.
  int parallel = 2;
  // The reader program; empty finds it (see readerProgram).
  std::filesystem::path program;
};

// The reader processes alive, so that stopping the engine ends each at once.
class LiveReaders {
 public:
  // False once stopping: no process is started any more.
  bool add(pid_t pid);
  void remove(pid_t pid);
  // Kills every live process now and every one started later.
  void stop();
  bool stopping() const;
  std::size_t count() const;

 private:
  mutable std::mutex mutex_;
  std::set<pid_t> pids_;
  bool stopping_ = false;
};

// How an exchange with the reader process ended.
enum class ReaderEnd { Answered, TimedOut, OutOfMemory, Died, Malformed, Stopped };

// One reader process: started with nothing but two pipes (its standard
// input for requests, its standard output for answers), an empty
// environment, "/" as its folder and its resource limits set, and killed
// when this object goes, when the limits are passed, or when the engine
// stops (see LiveReaders). It dies with the thread that started it.
class ReaderProcess {
 public:
  ReaderProcess(const std::filesystem::path& program, const ReaderLimits& limits, LiveReaders& live);
  ~ReaderProcess();
  ReaderProcess(const ReaderProcess&) = delete;
  ReaderProcess& operator=(const ReaderProcess&) = delete;

  // False when the process could not be started or has been ended.
  bool running() const { return pid_ > 0; }

  struct Exchange {
    ReaderEnd end = ReaderEnd::Died;
    ReaderMessage answer;
  };
  // Sends one request and reads its answer within the time limit, watching
  // the process's memory meanwhile. Any end but Answered ends the process.
  Exchange exchange(const Json& head, std::string_view body);
  // The most memory the process has held so far (its VmHWM), in bytes.
  std::uint64_t peakMemory() const;

 private:
  void end();
  std::uint64_t residentMemory() const;
  ReaderEnd endOfDeath();

  ReaderLimits limits_;
  LiveReaders& live_;
  pid_t pid_ = -1;
  int requests_ = -1;
  int answers_ = -1;
  std::uint64_t peak_ = 0;
};

// Where the reader program is: beside the engine's executable as installed
// (`../lib/tavrin/tavrin-reader` from its folder), in the same folder, else
// where the build put it.
std::filesystem::path readerProgram();

}  // namespace tavrin::import
