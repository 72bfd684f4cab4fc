#include "serve/loopback_server.hpp"

#include <httplib.h>
#include <sys/socket.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include "files/file_table.hpp"
#include "serve/connection_pool.hpp"

namespace tavrin::serve {

namespace {

// Connections served at once; see ConnectionPool. Far above what the pages of
// a few tabs keep open, and a few hundred mostly idle threads cost little.
constexpr std::size_t kMaxConnections = 256;
// A client that stops sending, or stops reading an answer, for this long is
// dropped, and a new connection must start its request within the same time.
constexpr time_t kReadTimeoutSeconds = 5;
constexpr time_t kWriteTimeoutSeconds = 5;
constexpr time_t kIdleTimeoutSeconds = 5;

// httplib's own server, with a deeper queue of connections waiting to be
// accepted: its built-in queue of five drops the sixth of a burst of
// connections, which the client then retries only a second later.
class DeepBacklogServer : public httplib::Server {
 public:
  void deepenBacklog() { ::listen(svr_sock_, SOMAXCONN); }
};

bool constantTimeEquals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char difference = 0;
  for (size_t i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  return difference == 0;
}

// A body kept in a file goes out a piece at a time, read as the connection
// takes it; the file is gone once the answer is done with it.
void streamFile(httplib::Response& out, std::shared_ptr<api::FileBody> file, const std::string& contentType) {
  static constexpr std::size_t kPiece = 256 * 1024;
  std::size_t size = file->size();
  out.set_content_provider(size, contentType,
                           [file = std::move(file)](size_t offset, size_t length, httplib::DataSink& sink) {
                             std::string piece(std::min(length, kPiece), '\0');
                             Result<std::size_t> read = file->readAt(offset, piece.data(), piece.size());
                             return read.ok() && read.value() > 0 && sink.write(piece.data(), read.value());
                           });
}

// Sent as it is. httplib compresses a plain body for a browser that accepts
// Brotli, at its slowest setting: hundreds of milliseconds for the script
// bundle or a long answer, on a connection to the same machine where the
// bytes cost nothing. A body given by length is never compressed.
void sendAsIs(httplib::Response& out, std::string body, const std::string& contentType) {
  if (body.empty()) return out.set_content(body, contentType);
  auto bytes = std::make_shared<const std::string>(std::move(body));
  out.set_content_provider(bytes->size(), contentType, [bytes](size_t offset, size_t length, httplib::DataSink& sink) {
    return sink.write(bytes->data() + offset, std::min(length, bytes->size() - offset));
  });
}

// A stream runs on the connection's own thread for as long as the client
// reads it; a piece that cannot be written ends it.
void streamLive(httplib::Response& out, std::shared_ptr<api::LiveStream> stream, const std::string& contentType) {
  out.set_chunked_content_provider(contentType, [stream = std::move(stream)](size_t, httplib::DataSink& sink) {
    stream->run([&sink](std::string piece) { return sink.is_writable() && sink.write(piece.data(), piece.size()); });
    sink.done();
    return true;
  });
}

// The body is moved, not copied: it can be a media file of 300 MB.
void answer(httplib::Response& out, api::Response response) {
  out.status = response.status;
  out.set_header("Cache-Control", "no-store");
  for (const auto& [name, value] : response.headers) out.set_header(name, value);
  if (response.stream) return streamLive(out, std::move(response.stream), response.contentType);
  if (response.file) return streamFile(out, std::move(response.file), response.contentType);
  sendAsIs(out, std::move(response.body), response.contentType);
}

bool refuse(httplib::Response& out, int status, const std::string& message) {
  answer(out, api::Dispatcher::failure(status, Failure::error(message)));
  return true;
}

// The length the client declared for its body, if it declared a readable one.
std::optional<std::size_t> declaredLength(const httplib::Request& request) {
  if (!request.has_header("Content-Length")) return std::nullopt;
  std::string text = request.get_header_value("Content-Length");
  std::size_t length = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), length);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return length;
}

struct BodyReading {
  std::string bytes;
  bool tooLarge = false;
  bool complete = false;
};

// Reads a body of at most `limit` bytes into one string, growing it once
// when the length is declared; stops reading as soon as the limit is passed
// (a body sent in chunks declares no length).
BodyReading readBody(const httplib::ContentReader& read, std::size_t limit, std::size_t declared) {
  BodyReading reading;
  reading.bytes.reserve(std::min(declared, limit));
  reading.complete = read([&](const char* data, size_t length) {
    if (length > limit - reading.bytes.size()) {
      reading.tooLarge = true;
      return false;
    }
    reading.bytes.append(data, length);
    return true;
  });
  return reading;
}

}  // namespace

LoopbackServer::LoopbackServer(api::Dispatcher& dispatcher, std::string token)
    : dispatcher_(dispatcher), token_(std::move(token)), server_(std::make_unique<DeepBacklogServer>()) {
  server_->new_task_queue = [this] { return new ConnectionPool(kMaxConnections, port_); };
  server_->set_read_timeout(kReadTimeoutSeconds);
  server_->set_write_timeout(kWriteTimeoutSeconds);
  server_->set_keep_alive_timeout(kIdleTimeoutSeconds);
  // One request per connection: a refusal can then leave a body unread (the
  // connection closes after the answer), and no idle connection of a browser
  // holds a thread between its requests. Connections on loopback are cheap.
  server_->set_keep_alive_max_count(1);
  // The largest body any operation takes; each operation's own limit is
  // applied while its body is read.
  server_->set_payload_max_length(api::kBundleBodyLimit);
  // On every answer, httplib's own refusals included: a browser must never
  // guess a type (stored media could then be run as a page).
  server_->set_default_headers({{"X-Content-Type-Options", "nosniff"}});
  installRoutes();
}

LoopbackServer::~LoopbackServer() = default;

Result<int> LoopbackServer::bind(int port) {
  int bound =
      port == 0 ? server_->bind_to_any_port("127.0.0.1") : (server_->bind_to_port("127.0.0.1", port) ? port : -1);
  if (bound <= 0) return Failure::error("cannot listen on 127.0.0.1:" + std::to_string(port));
  static_cast<DeepBacklogServer&>(*server_).deepenBacklog();
  port_ = bound;
  return bound;
}

// The server's own stop does nothing until its accept loop has begun, so a
// stop that came between bind() and that moment (a SIGTERM right after the
// address was printed) would be lost and run() would serve for ever. Each
// side announces itself before it looks at the other: either run() sees the
// stop and never starts, or stop() sees run() and keeps stopping until it
// has returned.
void LoopbackServer::run() {
  runStarted_ = true;
  if (!stopAsked_) server_->listen_after_bind();
  runEnded_ = true;
}

void LoopbackServer::stop() {
  stopAsked_ = true;
  if (!runStarted_) return;
  while (!runEnded_) {
    server_->stop();
    if (!runEnded_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void LoopbackServer::waitUntilReady() const {
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

std::string LoopbackServer::address() const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/?token=" + token_;
}

// Every refusal is decided from the request line and headers alone, before
// any body is read.
bool LoopbackServer::refused(const httplib::Request& request, httplib::Response& out) const {
  if (request.ranges.size() > 1) {
    // A list of ranges would be answered as one part per range, each a copy
    // of the file: a few thousand of them in one small request ran to
    // gigabytes. Playback asks for one range at a time. httplib applies the
    // ranges to any answer, this refusal included, unless they are dropped.
    const_cast<httplib::Request&>(request).ranges.clear();
    return refuse(out, 416, "Only one byte range may be asked for at a time.");
  }
  std::string host = request.get_header_value("Host");
  std::string port = ":" + std::to_string(port_);
  if (host != "127.0.0.1" + port && host != "localhost" + port)
    return refuse(out, 403, "This server answers only requests addressed to 127.0.0.1" + port + ".");
  if (request.path.rfind("/api/", 0) != 0) {
    if (request.method != "GET" && request.method != "HEAD")
      return refuse(out, 405, "Only engine operations take a body.");
    return false;
  }
  std::string expected = "Bearer " + token_;
  if (!constantTimeEquals(request.get_header_value("Authorization"), expected))
    return refuse(out, 401, "A valid token is required.");
  if (request.method != "POST") return refuse(out, 405, "Engine operations are called with POST.");
  std::string operation = request.path.substr(5);
  if (std::optional<std::size_t> length = declaredLength(request);
      length && *length > dispatcher_.bodyLimit(operation)) {
    answer(out, dispatcher_.bodyTooLarge(operation));
    return true;
  }
  return false;
}

void LoopbackServer::installRoutes() {
  server_->set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& out) {
    return refused(request, out) ? httplib::Server::HandlerResponse::Handled
                                 : httplib::Server::HandlerResponse::Unhandled;
  });
  // A client that asks before sending its body hears the refusal instead of
  // being told to go on.
  server_->set_expect_100_continue_handler([this](const httplib::Request& request, httplib::Response& out) {
    return refused(request, out) ? out.status : 100;
  });

  // Every name is taken here, an empty or unknown one too, so that no body
  // reaches httplib's own reading, which has no limit for a chunked body.
  server_->Post(R"(/api/(.*))", [this](const httplib::Request& request, httplib::Response& out,
                                       const httplib::ContentReader& read) {
    api::Request call;
    call.operation = request.matches[1];
    for (const auto& [name, value] : request.params) call.query.emplace(name, value);
    BodyReading body = readBody(read, dispatcher_.bodyLimit(call.operation), declaredLength(request).value_or(0));
    if (body.tooLarge) return answer(out, dispatcher_.bodyTooLarge(call.operation));
    if (!body.complete)
      return answer(out, api::Dispatcher::failure(400, Failure::error("The request body was cut short.")));
    call.body = std::move(body.bytes);
    answer(out, dispatcher_.handle(call));
  });

  server_->Get(R"(/.*)", [](const httplib::Request& request, httplib::Response& out) {
    std::optional<files::ServedFile> file = files::serve(request.path);
    if (!file) {
      out.status = 404;
      out.set_content("Not found.", "text/plain; charset=utf-8");
      return;
    }
    if (file->isHtml) out.set_header("Content-Security-Policy", std::string(files::contentSecurityPolicy()));
    out.set_header("Cache-Control", "no-cache");
    sendAsIs(out, std::move(file->bytes), file->contentType);
  });
}

}  // namespace tavrin::serve
