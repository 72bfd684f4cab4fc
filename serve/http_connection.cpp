#include "serve/http_connection.hpp"

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/http/status.hpp>
#include <future>
#include <utility>
#include <vector>

namespace tavrin::serve {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
using boost::system::error_code;

namespace {

// Raw bodies and files go out, and bodies come in, a piece of this size at a
// time, so that a connection holds no more than this beyond its answer.
constexpr std::size_t kPiece = 256 * 1024;
constexpr std::size_t kHeadReadPiece = 4096;
constexpr std::string_view kGoOn = "HTTP/1.1 100 Continue\r\n\r\n";

// A header value the engine made is sent only when it cannot end its line.
bool fitsOnItsLine(const std::string& text) { return text.find_first_of("\r\n") == std::string::npos; }

std::string headTextOf(const Answer& answer, const std::string& lengthLine) {
  std::string text = "HTTP/1.1 " + std::to_string(answer.status) + " " +
                     std::string(http::obsolete_reason(http::int_to_status(static_cast<unsigned>(answer.status)))) +
                     "\r\n";
  for (const auto& [name, value] : answer.headers)
    if (fitsOnItsLine(name) && fitsOnItsLine(value)) text += name + ": " + value + "\r\n";
  return text + "X-Content-Type-Options: nosniff\r\n" + lengthLine + "Connection: close\r\n\r\n";
}

std::string chunkOf(const std::string& piece) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string size;
  for (std::size_t n = piece.size(); n > 0 || size.empty(); n /= 16) size.insert(size.begin(), kDigits[n % 16]);
  return size + "\r\n" + piece + "\r\n";
}

}  // namespace

HttpConnection::HttpConnection(asio::ip::tcp::socket socket, ConnectionEvents& events)
    : socket_(std::move(socket)), deadline_(socket_.get_executor()), events_(events) {}

void HttpConnection::start() {
  error_code ignored;
  // Pieces of a stream are small and must go out at once.
  socket_.set_option(asio::ip::tcp::no_delay(true), ignored);
  // One deadline for the whole head: a client trickling a byte at a time
  // gains nothing by it.
  armDeadline(kHeadTimeout);
  readHead();
}

const HttpConnection::Head& HttpConnection::head() const {
  return bodyParser_ ? bodyParser_->get().base() : headParser_->get().base();
}

std::optional<std::uint64_t> HttpConnection::declaredLength() const {
  auto length = headParser_ ? headParser_->content_length() : bodyParser_->content_length();
  if (!length) return std::nullopt;
  return *length;
}

void HttpConnection::readHead() {
  std::size_t room = std::min(kHeadReadPiece, kHeadLimit + 1 - buffer_.size());
  socket_.async_read_some(buffer_.prepare(room), [self = shared_from_this()](error_code error, std::size_t got) {
    if (error) return self->close();
    self->buffer_.commit(got);
    std::string_view fresh(static_cast<const char*>(self->buffer_.data().data()) + self->buffer_.size() - got, got);
    switch (self->scan_.feed(fresh)) {
      case HeaderScan::Outcome::needMore:
        return self->readHead();
      case HeaderScan::Outcome::tooLarge:
        return self->answer(refusal(431,
                                    "The request's head is larger than 64 KB, or one of its lines larger "
                                    "than 8 KB."));
      case HeaderScan::Outcome::complete:
        return self->headComplete();
    }
  });
}

void HttpConnection::headComplete() {
  disarmDeadline();
  headParser_.emplace();
  headParser_->header_limit(static_cast<std::uint32_t>(kHeadLimit));
  // Each operation's own limit applies once the server knows the operation.
  headParser_->body_limit(boost::none);
  headParser_->eager(false);
  beast::error_code error;
  std::size_t used = headParser_->put(asio::buffer(buffer_.data().data(), scan_.headSize()), error);
  if (error || !headParser_->is_header_done()) return answer(refusal(400, "The request is not valid HTTP."));
  buffer_.consume(used);
  events_.headRead(shared_from_this());
}

void HttpConnection::readBody(std::size_t limit, BodyRead done) {
  phase_ = Phase::body;
  bodyRead_ = std::move(done);
  bodyParser_.emplace(std::move(*headParser_));
  headParser_.reset();
  bodyParser_->body_limit(limit);
  bool waitsForGoAhead = beast::iequals(bodyParser_->get()[http::field::expect], "100-continue");
  if (!waitsForGoAhead || bodyParser_->is_done() || buffer_.size() > 0) return parseBody();
  armDeadline(kWriteTimeout);
  asio::async_write(socket_, asio::buffer(kGoOn), [self = shared_from_this()](error_code error, std::size_t) {
    if (error) return self->finishBody(BodyOutcome::cutShort);
    self->parseBody();
  });
}

void HttpConnection::parseBody() {
  while (buffer_.size() > 0 && !bodyParser_->is_done()) {
    beast::error_code error;
    std::size_t used = bodyParser_->put(buffer_.data(), error);
    buffer_.consume(used);
    if (error == http::error::need_more) break;
    if (error == http::error::body_limit) return finishBody(BodyOutcome::tooLarge);
    if (error) return finishBody(BodyOutcome::cutShort);
    if (used == 0) break;
  }
  if (bodyParser_->is_done()) return finishBody(BodyOutcome::complete);
  armDeadline(kReadTimeout);
  socket_.async_read_some(buffer_.prepare(kPiece), [self = shared_from_this()](error_code error, std::size_t got) {
    if (error) return self->finishBody(BodyOutcome::cutShort);
    self->buffer_.commit(got);
    self->parseBody();
  });
}

void HttpConnection::finishBody(BodyOutcome outcome) {
  disarmDeadline();
  BodyRead done = std::move(bodyRead_);
  bodyRead_ = nullptr;
  if (phase_ == Phase::closed) return;
  phase_ = Phase::working;
  std::string body = outcome == BodyOutcome::complete ? std::move(bodyParser_->get().body()) : std::string();
  buffer_ = beast::flat_buffer();
  done(shared_from_this(), outcome, std::move(body));
}

void HttpConnection::answer(Answer answer) {
  if (phase_ == Phase::closed) return;
  phase_ = Phase::writing;
  std::uint64_t length = answer.file ? answer.file->size() : answer.body.size();
  headText_ = headTextOf(answer, "Content-Length: " + std::to_string(length) + "\r\n");
  answer_ = std::move(answer);
  written_ = 0;
  writeNext();
}

void HttpConnection::writeNext() {
  if (phase_ == Phase::closed) return;
  std::uint64_t total = answer_.headOnly ? 0 : answer_.file ? answer_.file->size() : answer_.body.size();
  std::vector<asio::const_buffer> pieces;
  if (!headWritten_) pieces.push_back(asio::buffer(headText_));
  std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, total - written_));
  if (length > 0 && answer_.file) {
    // Read on this thread: the file was just written by the engine and is
    // in the page cache, and a piece is read far faster than it is sent.
    piece_.resize(length);
    Result<std::size_t> read = answer_.file->readAt(written_, piece_.data(), length);
    if (!read.ok() || read.value() == 0) return close();
    length = read.value();
    pieces.push_back(asio::buffer(piece_.data(), length));
  } else if (length > 0) {
    pieces.push_back(asio::buffer(answer_.body.data() + written_, length));
  }
  if (pieces.empty()) return close();
  armDeadline(kWriteTimeout);
  asio::async_write(socket_, pieces, [self = shared_from_this(), length](error_code error, std::size_t) {
    if (error) return self->close();
    self->headWritten_ = true;
    self->written_ += length;
    self->writeNext();
  });
}

void HttpConnection::openStream(Answer head, std::shared_ptr<api::LiveStream> stream) {
  if (phase_ == Phase::closed) return;
  phase_ = Phase::streaming;
  stream_ = std::move(stream);
  queueWrite(headTextOf(head, "Transfer-Encoding: chunked\r\n"), nullptr);
  watchForHangUp();
}

void HttpConnection::watchForHangUp() {
  socket_.async_read_some(asio::buffer(discarded_), [self = shared_from_this()](error_code error, std::size_t) {
    if (self->phase_ != Phase::streaming) return;
    // The client closed its end (a page was closed or reloaded): whatever the
    // stream holds for it is given up now, not at the next piece.
    if (error) return self->close();
    self->watchForHangUp();
  });
}

bool HttpConnection::sendPiece(std::string piece) {
  auto written = std::make_shared<std::promise<bool>>();
  std::future<bool> outcome = written->get_future();
  asio::post(socket_.get_executor(), [self = shared_from_this(), chunk = chunkOf(piece), written]() mutable {
    if (self->phase_ != Phase::streaming) return written->set_value(false);
    self->queueWrite(std::move(chunk), [written](bool ok) { written->set_value(ok); });
  });
  return outcome.get();
}

void HttpConnection::endStream() {
  asio::post(socket_.get_executor(), [self = shared_from_this()] {
    if (self->phase_ != Phase::streaming) return;
    // The stream is over: the last chunk tells the client so, and no hang-up is owed.
    self->phase_ = Phase::writing;
    self->queueWrite("0\r\n\r\n", [self](bool) { self->close(); });
  });
}

void HttpConnection::queueWrite(std::string bytes, std::function<void(bool)> written) {
  outgoing_.push_back({std::move(bytes), std::move(written)});
  if (outgoing_.size() == 1) writeOutgoing();
}

// One write at a time, each under the write timeout; the head, the chunks
// and the last chunk go out in the order they were queued.
void HttpConnection::writeOutgoing() {
  if (outgoing_.empty() || phase_ == Phase::closed) return;
  armDeadline(kWriteTimeout);
  asio::async_write(socket_, asio::buffer(outgoing_.front().bytes),
                    [self = shared_from_this()](error_code error, std::size_t) {
                      self->disarmDeadline();
                      Outgoing done = std::move(self->outgoing_.front());
                      self->outgoing_.pop_front();
                      if (error) self->close();
                      if (done.written) done.written(!error);
                      self->writeOutgoing();
                    });
}

void HttpConnection::stopServing() {
  if (phase_ == Phase::head || phase_ == Phase::body || phase_ == Phase::streaming) close();
}

void HttpConnection::close() {
  if (phase_ == Phase::closed) return;
  bool streaming = phase_ == Phase::streaming;
  phase_ = Phase::closed;
  disarmDeadline();
  error_code ignored;
  socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
  socket_.close(ignored);
  if (streaming) stream_->hangUp();
  // A write still queued behind the one in flight will never be made.
  for (std::size_t i = outgoing_.empty() ? 0 : 1; i < outgoing_.size(); ++i)
    if (outgoing_[i].written) std::exchange(outgoing_[i].written, nullptr)(false);
  events_.closed(*this);
}

void HttpConnection::armDeadline(std::chrono::steady_clock::duration timeout) {
  std::uint64_t generation = ++deadlineGeneration_;
  deadline_.expires_after(timeout);
  deadline_.async_wait([self = shared_from_this(), generation](error_code error) {
    if (!error && generation == self->deadlineGeneration_) self->close();
  });
}

void HttpConnection::disarmDeadline() {
  ++deadlineGeneration_;
  deadline_.cancel();
}

}  // namespace tavrin::serve
