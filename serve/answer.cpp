/*
 * Turns engine responses and the server's own refusals into the Answer a connection writes;
 * refusals take the same path through answerOf.
 */
#include "serve/answer.hpp"

namespace tavrin::serve {

Answer answerOf(api::Response response) {
  Answer answer{response.status, {{"Content-Type", response.contentType}, {"Cache-Control", "no-store"}}};
  // These are appended, not merged, so a name already set above would appear twice.
  for (auto& header : response.headers) answer.headers.push_back(std::move(header));
  answer.body = std::move(response.body);
  answer.file = std::move(response.file);
  return answer;
}

Answer refusal(int status, const std::string& message) {
  return answerOf(api::Dispatcher::failure(status, Failure::error(message)));
}

}  // namespace tavrin::serve
