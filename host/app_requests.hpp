#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "api/dispatcher.hpp"

namespace tavrin::host {

// The interface is served from its own origin on a private scheme, so its
// files, its engine calls and its security policy share one origin and no
// network address is ever involved.
inline constexpr std::string_view kAppScheme = "app";
inline constexpr std::string_view kStartPageUri = "app://tavrin/";

// What the host answers to one request of the web view, whatever the backend.
struct AppAnswer {
  int status = 200;
  std::string body;
  // Every header of the answer, Content-Type included: a backend may replace
  // all headers when it sets any.
  std::vector<std::pair<std::string, std::string>> headers;
  // When set, the body is this file instead of `body` (a bundle for download).
  std::shared_ptr<api::FileBody> file = nullptr;
  // When set, the body is this stream's pieces, sent as they come (a page's
  // live link); the backend runs it on a thread of its own.
  std::shared_ptr<api::LiveStream> stream = nullptr;

  std::string_view header(std::string_view name) const;
};

// `/api/<operation>` asked with POST is an engine call; anything else is an
// interface file.
std::optional<std::string> engineOperationFor(std::string_view method, std::string_view path);

// An interface file through the table's lookup order; HTML carries the
// content-security policy. Only a broken table gives an error answer.
AppAnswer answerFileRequest(std::string_view path);

AppAnswer answerEngineRequest(api::Dispatcher& dispatcher, const api::Request& request);
// The table's answer with the headers every engine answer carries.
AppAnswer engineAnswer(api::Response response);

// True while the table can answer the start page; checked before any window opens.
bool interfaceFilesPresent();

}  // namespace tavrin::host
