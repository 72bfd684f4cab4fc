#include "host/app_requests.hpp"

#include "files/file_table.hpp"

namespace tavrin::host {

namespace {

constexpr std::string_view kEnginePrefix = "/api/";

// On every answer: the web view must never guess a type (stored media could
// otherwise be run as a page of the application's origin).
AppAnswer withoutSniffing(AppAnswer answer) {
  answer.headers.emplace_back("X-Content-Type-Options", "nosniff");
  return answer;
}

}  // namespace

std::string_view AppAnswer::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (key == name) return value;
  }
  return {};
}

std::optional<std::string> engineOperationFor(std::string_view method, std::string_view path) {
  if (method != "POST" || !path.starts_with(kEnginePrefix)) return std::nullopt;
  std::string_view operation = path.substr(kEnginePrefix.size());
  if (operation.empty()) return std::nullopt;
  return std::string(operation);
}

AppAnswer answerFileRequest(std::string_view path) {
  std::optional<files::ServedFile> file = files::serve(path);
  if (!file) {
    return withoutSniffing(AppAnswer{404, "Not found.", {{"Content-Type", "text/plain; charset=utf-8"}}});
  }
  AppAnswer answer{200, std::move(file->bytes), {{"Content-Type", file->contentType}}};
  // The table never changes during a run, but a reload after a web process
  // crash must not pick up a stale page from an earlier build.
  answer.headers.emplace_back("Cache-Control", "no-cache");
  if (file->isHtml) answer.headers.emplace_back("Content-Security-Policy", std::string(files::contentSecurityPolicy()));
  return withoutSniffing(std::move(answer));
}

AppAnswer answerEngineRequest(api::Dispatcher& dispatcher, const api::Request& request) {
  return engineAnswer(dispatcher.handle(request));
}

AppAnswer engineAnswer(api::Response response) {
  AppAnswer answer{response.status,
                   std::move(response.body),
                   {{"Content-Type", std::move(response.contentType)}, {"Cache-Control", "no-store"}},
                   std::move(response.file),
                   std::move(response.stream)};
  for (auto& header : response.headers) answer.headers.push_back(std::move(header));
  return withoutSniffing(std::move(answer));
}

bool interfaceFilesPresent() { return files::entryCount() > 0 && files::serve("").has_value(); }

}  // namespace tavrin::host
