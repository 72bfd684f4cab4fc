#pragma once

#include <gio/gio.h>

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <string>

#include "api/live_stream.hpp"

namespace tavrin::host::gtk {

// Carries one streamed answer (a page's live link) to WebKit: the stream
// writes each piece into a pipe whose read end is the answer's body, which
// WebKit reads on the main loop and hands to the page as it arrives.
class StreamPipe {
 public:
  // Null when the process has no descriptors left for a pipe.
  static std::unique_ptr<StreamPipe> open(std::shared_ptr<api::LiveStream> stream);
  ~StreamPipe();

  StreamPipe(const StreamPipe&) = delete;
  StreamPipe& operator=(const StreamPipe&) = delete;

  // The answer's body for WebKit (transfer full), taken once. WebKit closes
  // it when the page lets the answer go: a reload, a navigation, a closed
  // window or a web process that died.
  GInputStream* takeBody();

  // Runs the stream on the calling thread until it ends. A second thread
  // watches the pipe meanwhile: the stream's thread waits inside the engine
  // between pieces, and the page's going must be seen at once all the same.
  void run();

  // The page has gone, or the host is closing: the stream is told, and a
  // piece on its way is refused. Any thread, any number of times.
  void hangUp();

 private:
  StreamPipe(std::shared_ptr<api::LiveStream> stream, int readEnd, int writeEnd, int wake);
  bool send(const std::string& piece);
  void watch();

  std::shared_ptr<api::LiveStream> stream_;
  int readEnd_;
  int writeEnd_;
  // Readable once the stream was hung up or has ended: it wakes the watcher
  // and a send that waits for room in the pipe.
  int wake_;
  std::atomic<bool> hungUp_ = false;
};

// Every stream the scheme has open, so that the host's shutdown can end them
// before it joins their threads: by then the main loop no longer runs, so
// WebKit closes no body and no page's going would ever be seen.
class OpenStreams {
 public:
  // Runs `pipe` to its end on the calling thread. A stream that arrives
  // after hangUpAll is hung up before it starts.
  void run(StreamPipe& pipe);
  void hangUpAll();

 private:
  std::mutex mutex_;
  std::list<StreamPipe*> open_;
  bool closing_ = false;
};

}  // namespace tavrin::host::gtk
