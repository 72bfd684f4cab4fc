/*
 * Moves a medium's bytes and type into an answer with a fixed Content-Security-Policy header.
 */
#include "api/stored_media_answer.hpp"

#include <utility>

namespace tavrin::api {

Bytes storedMediaAnswer(media::MediaBlob medium) {
  return Bytes{std::move(medium.bytes), std::move(medium.type),
               Headers{{"Content-Security-Policy", "sandbox; default-src 'none'"}}};
}

}  // namespace tavrin::api
