#pragma once

#include "api/dispatcher.hpp"
#include "core/media/media_blob.hpp"

namespace tavrin::api {

// The answer of an operation that hands out a stored or staged medium, whose
// type the engine has already judged (media::answerableMedia). It also
// forbids the medium, should a browser ever open its address as a document,
// to run script or reach anything: a sandbox without scripts, and no loads.
Bytes storedMediaAnswer(media::MediaBlob medium);

}  // namespace tavrin::api
