#pragma once

#include "core/common/json.hpp"

namespace tavrin::productive {

// Every value the Speaking screen derives from a session, worked out here so
// that the page draws and never decides: which part and question is on show,
// how long an answer to it may run, which recordings answer it, and whether a
// recording may start. Null for anything that is not a Speaking session; a
// finished one still gets its view.
//
// {part, question, questionId, questionsInPart, questionLimitMs, recordings,
//  mayRecord, recordsOnShow}
Json speakingView(const Json& session);

}  // namespace tavrin::productive
