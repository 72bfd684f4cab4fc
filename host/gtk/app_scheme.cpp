#include "host/gtk/app_scheme.hpp"

#include <gio/gunixinputstream.h>
#include <libsoup/soup.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "host/app_path.hpp"
#include "host/app_requests.hpp"
#include "host/gtk/stream_pipe.hpp"
#include "host/host_log.hpp"

namespace tavrin::host::gtk {

namespace {

// A body kept in a file is read by WebKit as it goes, through a descriptor
// of its own: the file lives until WebKit closes the stream. A streamed
// answer's body comes ready-made (its pipe) and has no length.
GInputStream* bodyStream(AppAnswer& answer, GInputStream* streamed, gint64& size) {
  if (streamed != nullptr) {
    size = -1;
    return streamed;
  }
  if (answer.file) {
    size = static_cast<gint64>(answer.file->size());
    return g_unix_input_stream_new(::dup(answer.file->descriptor()), TRUE);
  }
  size = static_cast<gint64>(answer.body.size());
  auto* text = new std::string(std::move(answer.body));
  GBytes* bytes = g_bytes_new_with_free_func(
      text->data(), text->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, text);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  g_bytes_unref(bytes);
  return stream;
}

// Takes `streamed`, the body of a streamed answer, when there is one.
void finishWithAnswer(WebKitURISchemeRequest* request, AppAnswer answer, GInputStream* streamed = nullptr) {
  gint64 size = 0;
  GInputStream* stream = bodyStream(answer, streamed, size);

  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, size);
  g_object_unref(stream);
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(answer.status), nullptr);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : answer.headers) soup_message_headers_append(headers, name.c_str(), value.c_str());
  if (std::string_view type = answer.header("Content-Type"); !type.empty()) {
    webkit_uri_scheme_response_set_content_type(response, std::string(type).c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
}

// Stops one byte past `limit`: the dispatcher refuses a body that long
// without the rest of it ever being held.
std::string readStream(GInputStream* stream, size_t limit) {
  std::string body;
  if (stream == nullptr) return body;
  char chunk[64 * 1024];
  // With a limit of 10 the reads ask for at most 11 bytes in total: after 10 bytes the loop asks
  // for 1 more, and a body that reaches 11 ends it.
  while (body.size() <= limit) {
    gssize got = g_input_stream_read(stream, chunk, std::min(sizeof chunk, limit + 1 - body.size()), nullptr, nullptr);
    if (got <= 0) break;
    body.append(chunk, static_cast<size_t>(got));
  }
  return body;
}

// The query stays encoded until it has been split, so "a=x%26y&b=1" gives a as "x&y" and b as "1".
// A URI that does not parse, or has no query, gives an empty map.
std::map<std::string, std::string> queryOf(const char* uri) {
  std::map<std::string, std::string> query;
  GUri* parsed = g_uri_parse(uri, G_URI_FLAGS_ENCODED_QUERY, nullptr);
  if (parsed == nullptr) return query;
  if (const char* raw = g_uri_get_query(parsed)) {
    if (GHashTable* params = g_uri_parse_params(raw, -1, "&", G_URI_PARAMS_WWW_FORM, nullptr)) {
      GHashTableIter it;
      gpointer key, value;
      g_hash_table_iter_init(&it, params);
      while (g_hash_table_iter_next(&it, &key, &value))
        query.emplace(static_cast<char*>(key), static_cast<char*>(value));
      g_hash_table_unref(params);
    }
  }
  g_uri_unref(parsed);
  return query;
}

struct EngineReply {
  WebKitURISchemeRequest* request;
  AppAnswer answer;
  // The body of a streamed answer (its pipe's read end), or null.
  GInputStream* streamed = nullptr;
};

}  // namespace

AppScheme::~AppScheme() {
  // Ends the pages' streams, which would otherwise keep their threads (and
  // the exit) waiting: with the main loop stopped WebKit lets no body go.
  streams_.hangUpAll();
}

void AppScheme::registerOn(WebKitWebContext* context) {
  std::string scheme(kAppScheme);
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), &AppScheme::onRequest, this, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

void AppScheme::onRequest(WebKitURISchemeRequest* request, gpointer self) {
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  const char* rawPath = webkit_uri_scheme_request_get_path(request);
  std::string path = decodedPath(rawPath != nullptr ? rawPath : "");
  if (auto operation = engineOperationFor(method != nullptr ? method : "GET", path)) {
    static_cast<AppScheme*>(self)->serveEngineCall(request, std::move(*operation));
    return;
  }
  finishWithAnswer(request, answerFileRequest(path));
}

void AppScheme::serveEngineCall(WebKitURISchemeRequest* request, std::string operation) {
  bool serialised = dispatcher_.isSerialised(operation);
  size_t limit = dispatcher_.bodyLimit(operation);
  g_object_ref(request);
  GInputStream* body = webkit_uri_scheme_request_get_http_body(request);  // transfer full
  api::Request call{std::move(operation), {}, queryOf(webkit_uri_scheme_request_get_uri(request))};
  auto job = [this, request, body, limit, call = std::move(call)]() mutable {
    call.body = readStream(body, limit);
    if (body != nullptr) g_object_unref(body);
    AppAnswer answer = answerEngineRequest(dispatcher_, call);
    std::unique_ptr<StreamPipe> pipe;
    if (answer.stream) {
      pipe = StreamPipe::open(answer.stream);
      if (!pipe) {
        answer.stream->hangUp();
        answer =
            engineAnswer(api::Dispatcher::failure(503, Failure::error("The window has no room for another stream.")));
      }
    }
    // Tests follow what the page has asked of the engine (the library's listing means the library is shown).
    if (hostLogEnabled()) hostLog("api " + call.operation + " " + std::to_string(answer.status));
    auto* reply = new EngineReply{request, std::move(answer), pipe ? pipe->takeBody() : nullptr};
    // WebKit objects belong to the main loop: the answer is finished there.
    g_main_context_invoke_full(
        nullptr, G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
          auto* done = static_cast<EngineReply*>(data);
          finishWithAnswer(done->request, std::move(done->answer), std::exchange(done->streamed, nullptr));
          return G_SOURCE_REMOVE;
        },
        reply,
        [](gpointer data) {
          auto* done = static_cast<EngineReply*>(data);
          if (done->streamed != nullptr) g_object_unref(done->streamed);
          g_object_unref(done->request);
          delete done;
        });
    // The answer has gone out with its headers; its pieces follow from
    // this thread for as long as the page keeps the stream.
    if (pipe) {
      streams_.run(*pipe);
      if (hostLogEnabled()) hostLog("api " + call.operation + " stream ended");
    }
  };
  if (serialised)
    worker_.post(std::move(job));
  else
    waiting_.start(std::move(job));
}

}  // namespace tavrin::host::gtk
