#include "serve/loopback_server.hpp"

#include <httplib.h>

#include <chrono>
#include <thread>

#include "files/file_table.hpp"

namespace tavrin::serve {

namespace {

bool constantTimeEquals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char difference = 0;
  for (size_t i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  return difference == 0;
}

void answer(httplib::Response& out, const api::Response& response) {
  out.status = response.status;
  out.set_header("Cache-Control", "no-store");
  out.set_content(response.body, response.contentType.c_str());
}

void refuse(httplib::Response& out, int status, const std::string& message) {
  answer(out, api::Dispatcher::failure(status, Failure::error(message)));
}

}  // namespace

LoopbackServer::LoopbackServer(api::Dispatcher& dispatcher, std::string token)
    : dispatcher_(dispatcher), token_(std::move(token)), server_(std::make_unique<httplib::Server>()) {
  installRoutes();
}

LoopbackServer::~LoopbackServer() = default;

Result<int> LoopbackServer::bind(int port) {
  int bound = port == 0 ? server_->bind_to_any_port("127.0.0.1") : (server_->bind_to_port("127.0.0.1", port) ? port : -1);
  if (bound <= 0) return Failure::error("cannot listen on 127.0.0.1:" + std::to_string(port));
  port_ = bound;
  return bound;
}

void LoopbackServer::run() { server_->listen_after_bind(); }

void LoopbackServer::stop() { server_->stop(); }

void LoopbackServer::waitUntilReady() const {
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

std::string LoopbackServer::address() const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/?token=" + token_;
}

void LoopbackServer::installRoutes() {
  server_->set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& out) {
    std::string host = request.get_header_value("Host");
    std::string port = ":" + std::to_string(port_);
    if (host != "127.0.0.1" + port && host != "localhost" + port) {
      refuse(out, 403, "This server answers only requests addressed to 127.0.0.1" + port + ".");
      return httplib::Server::HandlerResponse::Handled;
    }
    if (request.path.rfind("/api/", 0) != 0) return httplib::Server::HandlerResponse::Unhandled;
    std::string expected = "Bearer " + token_;
    if (!constantTimeEquals(request.get_header_value("Authorization"), expected)) {
      refuse(out, 401, "A valid token is required.");
      return httplib::Server::HandlerResponse::Handled;
    }
    if (request.method != "POST") {
      refuse(out, 405, "Engine operations are called with POST.");
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });

  server_->Post(R"(/api/(.+))", [this](const httplib::Request& request, httplib::Response& out) {
    api::Request call;
    call.operation = request.matches[1];
    call.body = request.body;
    for (const auto& [name, value] : request.params) call.query.emplace(name, value);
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
    out.set_header("X-Content-Type-Options", "nosniff");
    out.set_header("Cache-Control", "no-cache");
    out.set_content(std::move(file->bytes), file->contentType.c_str());
  });
}

}  // namespace tavrin::serve
