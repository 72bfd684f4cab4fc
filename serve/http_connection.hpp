#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>

#include "api/live_stream.hpp"
#include "serve/answer.hpp"
#include "serve/header_scan.hpp"

namespace tavrin::serve {

// A new connection must have sent its whole head within this time.
inline constexpr std::chrono::seconds kHeadTimeout{5};
// A client that stops sending its body, or stops taking a piece of its
// answer, for this long is dropped.
inline constexpr std::chrono::seconds kReadTimeout{5};
inline constexpr std::chrono::seconds kWriteTimeout{5};

class HttpConnection;

// What a connection tells the server that decides its answers; always on the
// thread that runs the connections.
class ConnectionEvents {
 public:
  // The head is read and within its limits; the server answers, reads the
  // body or hands the call to a worker.
  virtual void headRead(const std::shared_ptr<HttpConnection>& connection) = 0;
  // Called once, when the connection closes for whatever reason.
  virtual void closed(HttpConnection& connection) = 0;

 protected:
  ~ConnectionEvents() = default;
};

// One request and its answer on one connection, then the connection closes.
// The head is read under HeaderScan's limits and a deadline for the whole
// of it, the body only when the server asks for it, under a limit of its
// own; answers go out a piece at a time, each under the write timeout.
// Everything but sendPiece and endStream runs on the connections' thread.
class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
 public:
  enum class Phase { head, body, working, writing, streaming, closed };
  enum class BodyOutcome { complete, tooLarge, cutShort };
  using Head = boost::beast::http::request_header<>;
  using BodyRead = std::function<void(const std::shared_ptr<HttpConnection>&, BodyOutcome, std::string body)>;

  HttpConnection(boost::asio::ip::tcp::socket socket, ConnectionEvents& events);

  void start();
  Phase phase() const { return phase_; }
  // Valid from headRead on.
  const Head& head() const;
  // The body's length as the head declares it, if it does.
  std::optional<std::uint64_t> declaredLength() const;

  // Reads a body of at most `limit` bytes (a chunked one is cut off as soon
  // as it passes), telling a client that waits for it to go on first.
  void readBody(std::size_t limit, BodyRead done);
  // The answer is being made elsewhere; the connection waits for it.
  void awaitAnswer() { phase_ = Phase::working; }
  void answer(Answer answer);
  // Sends the answer's status and headers at once, then the body in chunks
  // as the stream's thread gives them. Watches the socket meanwhile, so the
  // stream is hung up as soon as the client closes its end.
  void openStream(Answer head, std::shared_ptr<api::LiveStream> stream);
  // From the stream's thread: writes one chunk, waiting until it is taken;
  // false once the client has gone or took too long.
  bool sendPiece(std::string piece);
  // From the stream's thread, once the stream has ended: the last chunk, then close.
  void endStream();

  // At the server's stop: a connection still reading, or streaming, closes
  // now; one whose answer is being made or written finishes it.
  void stopServing();
  void close();

  // The server's bookkeeping: where the connection stands in its list, and
  // whether it has shown the token.
  std::list<HttpConnection*>::iterator place;
  bool trusted = false;

 private:
  void readHead();
  void headComplete();
  void parseBody();
  void finishBody(BodyOutcome outcome);
  void writeNext();
  void watchForHangUp();
  void queueWrite(std::string bytes, std::function<void(bool)> written);
  void writeOutgoing();
  void armDeadline(std::chrono::steady_clock::duration timeout);
  void disarmDeadline();

  boost::asio::ip::tcp::socket socket_;
  boost::asio::steady_timer deadline_;
  // A deadline that fired after it was replaced must not close the connection.
  std::uint64_t deadlineGeneration_ = 0;
  ConnectionEvents& events_;
  Phase phase_ = Phase::head;

  boost::beast::flat_buffer buffer_;
  HeaderScan scan_;
  std::optional<boost::beast::http::request_parser<boost::beast::http::empty_body>> headParser_;
  std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> bodyParser_;
  BodyRead bodyRead_;

  std::string headText_;
  bool headWritten_ = false;
  Answer answer_;
  std::uint64_t written_ = 0;
  std::string piece_;

  std::shared_ptr<api::LiveStream> stream_;
  // A stream's writes, the first in flight; `written` hears whether it went out.
  struct Outgoing {
    std::string bytes;
    std::function<void(bool)> written;
  };
  std::deque<Outgoing> outgoing_;
  char discarded_[512];
};

}  // namespace tavrin::serve
