#include "serve/loopback_server.hpp"

#include <sys/resource.h>

#include <boost/asio/post.hpp>
#include <boost/asio/socket_base.hpp>
#include <optional>
#include <variant>

#include "files/file_table.hpp"
#include "serve/byte_range.hpp"

namespace tavrin::serve {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using boost::system::error_code;

namespace {

bool constantTimeEquals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char difference = 0;
  for (size_t i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  return difference == 0;
}

// A thousand connections need a thousand descriptors and more; the soft
// limit is often 1024 while the hard one is far higher.
void raiseOpenFileLimit() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
  limit.rlim_cur = limit.rlim_max;
  ::setrlimit(RLIMIT_NOFILE, &limit);
}

// An interface file (or the byte range of it that playback asks for), sent as
// it is: compressing it costs far more than the bytes on a connection to the
// same machine.
Answer fileAnswer(const std::string& path, std::string_view range, bool headOnly) {
  std::optional<files::ServedFile> file = files::serve(path);
  if (!file) return Answer{404, {{"Content-Type", "text/plain; charset=utf-8"}}, "Not found."};
  Answer answer{200, {{"Content-Type", file->contentType}, {"Cache-Control", "no-cache"}, {"Accept-Ranges", "bytes"}}};
  if (file->isHtml) answer.headers.emplace_back("Content-Security-Policy", std::string(files::contentSecurityPolicy()));
  answer.headOnly = headOnly;
  if (range.empty()) {
    answer.body = std::move(file->bytes);
    return answer;
  }
  std::size_t size = file->bytes.size();
  RangeRequest asked = readRange(range, size);
  if (const ByteRange* part = std::get_if<ByteRange>(&asked)) {
    answer.status = 206;
    answer.headers.emplace_back("Content-Range", "bytes " + std::to_string(part->first) + "-" +
                                                     std::to_string(part->last) + "/" + std::to_string(size));
    answer.body = file->bytes.substr(part->first, part->last - part->first + 1);
    return answer;
  }
  Answer refused = refusal(416, "The byte range asked for is not within the file.");
  refused.headers.emplace_back("Content-Range", "bytes */" + std::to_string(size));
  return refused;
}

std::string_view field(const HttpConnection::Head& head, http::field name) {
  auto value = head[name];
  return {value.data(), value.size()};
}

}  // namespace

LoopbackServer::LoopbackServer(api::Dispatcher& dispatcher, std::string token)
    : dispatcher_(dispatcher), token_(std::move(token)) {}

LoopbackServer::~LoopbackServer() {
  stop();
  ordered_.stop();
  beside_.stop();
}

Result<int> LoopbackServer::bind(int port) {
  raiseOpenFileLimit();
  error_code error;
  asio::ip::tcp::endpoint endpoint(asio::ip::address_v4::loopback(), static_cast<unsigned short>(port));
  acceptor_.open(endpoint.protocol(), error);
  if (!error) acceptor_.set_option(asio::socket_base::reuse_address(true), error);
  if (!error) acceptor_.bind(endpoint, error);
  // A deep queue of connections waiting to be taken: a burst of a page's
  // requests must not be turned away while the thread is busy.
  if (!error) acceptor_.listen(asio::socket_base::max_listen_connections, error);
  if (error) return Failure::error("cannot listen on 127.0.0.1:" + std::to_string(port));
  port_ = acceptor_.local_endpoint().port();
  return port_;
}

// A stop may come between bind() and run() (a SIGTERM right after the
// address was printed). Each side announces itself before it looks at the
// other: either run() sees the stop and never serves, or stop() sees run()
// and its shutdown, queued for the connections' thread, is run there.
void LoopbackServer::run() {
  runStarted_ = true;
  if (!stopAsked_) {
    asio::post(io_, [this] {
      std::lock_guard lock(stateMutex_);
      ready_ = true;
      stateChanged_.notify_all();
    });
    accept();
    // Returns once the server is stopping and every connection, call and
    // stream has finished: each of those keeps the context busy until then.
    io_.run();
  }
  ordered_.stop();
  beside_.stop();
  {
    std::lock_guard lock(streamsMutex_);
    for (StreamRun& stream : streams_) stream.thread.join();
    streams_.clear();
  }
  std::lock_guard lock(stateMutex_);
  runEnded_ = true;
  stateChanged_.notify_all();
}

void LoopbackServer::stop() {
  stopAsked_ = true;
  asio::post(io_, [this] { shutDown(); });
  if (!runStarted_) return;
  std::unique_lock lock(stateMutex_);
  stateChanged_.wait(lock, [&] { return runEnded_; });
}

void LoopbackServer::waitUntilReady() const {
  std::unique_lock lock(stateMutex_);
  stateChanged_.wait(lock, [&] { return ready_ || runEnded_; });
}

std::string LoopbackServer::address() const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/?token=" + token_;
}

LoopbackServer::TrackedExecutor LoopbackServer::tracked() {
  return asio::require(io_.get_executor(), asio::execution::outstanding_work.tracked);
}

void LoopbackServer::accept() {
  acceptor_.async_accept([this](error_code error, asio::ip::tcp::socket socket) {
    if (stopping_) return;
    if (error) {
      // Out of descriptors, for one: try again shortly instead of spinning.
      acceptAgain_.expires_after(std::chrono::milliseconds(50));
      acceptAgain_.async_wait([this](error_code waited) {
        if (!waited && !stopping_) accept();
      });
      return;
    }
    auto connection = std::make_shared<HttpConnection>(std::move(socket), static_cast<ConnectionEvents&>(*this));
    connection->place = open_.insert(open_.end(), connection.get());
    ++untrusted_;
    connection->start();
    if (untrusted_ > kMaxUntrustedConnections) dropOldestUntrusted();
    accept();
  });
}

void LoopbackServer::dropOldestUntrusted() {
  HttpConnection* oldest = nullptr;
  for (HttpConnection* connection : open_) {
    if (connection->trusted) continue;
    if (connection->phase() == HttpConnection::Phase::head && connection != open_.back()) {
      oldest = connection;
      break;
    }
    if (oldest == nullptr) oldest = connection;
  }
  if (oldest != nullptr) oldest->close();
}

void LoopbackServer::trust(HttpConnection& connection) {
  if (connection.trusted) return;
  connection.trusted = true;
  --untrusted_;
}

void LoopbackServer::closed(HttpConnection& connection) {
  open_.erase(connection.place);
  if (!connection.trusted) --untrusted_;
}

// Every refusal is decided from the request line and headers alone, before
// any body is read.
void LoopbackServer::headRead(const std::shared_ptr<HttpConnection>& connection) {
  const HttpConnection::Head& head = connection->head();
  // A list of ranges would be answered as one part per range, each a copy
  // of the file: a few thousand of them in one small request ran to
  // gigabytes. Playback asks for one range at a time.
  if (asksForSeveralRanges(field(head, http::field::range)))
    return connection->answer(refusal(416, "Only one byte range may be asked for at a time."));
  std::string port = ":" + std::to_string(port_);
  std::string_view host = field(head, http::field::host);
  if (host != "127.0.0.1" + port && host != "localhost" + port)
    return connection->answer(refusal(403, "This server answers only requests addressed to 127.0.0.1" + port + "."));
  std::optional<RequestTarget> target = readRequestTarget({head.target().data(), head.target().size()});
  if (!target) return connection->answer(refusal(400, "The request is not valid HTTP."));
  if (!target->path.starts_with("/api/")) {
    if (head.method() != http::verb::get && head.method() != http::verb::head)
      return connection->answer(refusal(405, "Only engine operations take a body."));
    return serveFile(connection, std::move(target->path));
  }
  if (!constantTimeEquals(field(head, http::field::authorization), "Bearer " + token_))
    return connection->answer(refusal(401, "A valid token is required."));
  trust(*connection);
  if (head.method() != http::verb::post)
    return connection->answer(refusal(405, "Engine operations are called with POST."));
  std::string operation = target->path.substr(5);
  std::size_t limit = dispatcher_.bodyLimit(operation);
  // A client that asks before sending its body hears this refusal instead of
  // being told to go on; one that sends it anyway is not read.
  if (std::optional<std::uint64_t> length = connection->declaredLength(); length && *length > limit)
    return connection->answer(answerOf(dispatcher_.bodyTooLarge(operation)));
  connection->readBody(
      limit, [this, operation, query = std::move(target->query)](
                 const std::shared_ptr<HttpConnection>& reader, HttpConnection::BodyOutcome outcome, std::string body) {
        if (outcome == HttpConnection::BodyOutcome::tooLarge)
          return reader->answer(answerOf(dispatcher_.bodyTooLarge(operation)));
        if (outcome == HttpConnection::BodyOutcome::cutShort)
          return reader->answer(refusal(400, "The request body was cut short."));
        call(reader, api::Request{operation, std::move(body), query});
      });
}

void LoopbackServer::serveFile(const std::shared_ptr<HttpConnection>& connection, std::string path) {
  connection->awaitAnswer();
  // Decompressing a file takes a while for the largest ones: never on the
  // connections' thread.
  beside_.post([connection, path = std::move(path), range = std::string(field(connection->head(), http::field::range)),
                headOnly = connection->head().method() == http::verb::head, work = tracked()]() mutable {
    asio::post(work, [connection = std::move(connection), answer = fileAnswer(path, range, headOnly)]() mutable {
      connection->answer(std::move(answer));
    });
  });
}

void LoopbackServer::call(const std::shared_ptr<HttpConnection>& connection, api::Request request) {
  WorkerPool& pool = dispatcher_.isSerialised(request.operation) ? ordered_ : beside_;
  pool.post([this, connection, request = std::move(request), work = tracked()]() mutable {
    api::Response response = dispatcher_.handle(request);
    // The connection is given back whole, so that it ends on its own thread.
    asio::post(work, [this, connection = std::move(connection), response = std::move(response)]() mutable {
      respond(connection, std::move(response));
    });
  });
}

void LoopbackServer::respond(const std::shared_ptr<HttpConnection>& connection, api::Response response) {
  if (response.stream) return openStream(connection, std::move(response));
  connection->answer(answerOf(std::move(response)));
}

void LoopbackServer::openStream(const std::shared_ptr<HttpConnection>& connection, api::Response response) {
  std::shared_ptr<api::LiveStream> stream = std::move(response.stream);
  // The client left while the call ran: nobody is there to hear the stream.
  if (connection->phase() == HttpConnection::Phase::closed) return stream->hangUp();
  std::lock_guard lock(streamsMutex_);
  streams_.remove_if([](StreamRun& run) {
    if (!run.ended) return false;
    run.thread.join();
    return true;
  });
  if (stopping_ || streams_.size() >= kMaxStreams) {
    stream->hangUp();
    return connection->answer(refusal(503, "Too many live links are open at once."));
  }
  connection->openStream(answerOf(std::move(response)), stream);
  StreamRun& run = streams_.emplace_back();
  run.thread = std::thread([connection = connection, stream, &run, work = tracked()]() mutable {
    stream->run([&connection](std::string piece) { return connection->sendPiece(std::move(piece)); });
    connection->endStream();
    connection.reset();
    run.ended = true;
  });
}

void LoopbackServer::shutDown() {
  if (stopping_) return;
  stopping_ = true;
  error_code ignored;
  acceptor_.close(ignored);
  acceptAgain_.cancel();
  // Closing removes a connection from the list.
  std::vector<HttpConnection*> open(open_.begin(), open_.end());
  for (HttpConnection* connection : open) connection->stopServing();
}

}  // namespace tavrin::serve
