#pragma once

#include <cstdint>
#include <string>

#include "core/common/json.hpp"

namespace tavrin::objective {

// Highlights and notes of a running session, in word numbers of the passage
// as the test screen counts them. `stamp` is wall-clock milliseconds, part of
// the new mark's id.

// Adds the range start–end on the active part, swallowing every highlight of
// that part it overlaps or touches, so one part's highlights never overlap or
// touch. Highlights of all parts stay sorted by start.
void addHighlightRange(Json& session, std::int64_t start, std::int64_t end, std::int64_t stamp);
// Removes every highlight of the active part that covers the word.
bool dropHighlightAt(Json& session, std::int64_t word);

// Appends an empty note on the active part and answers its id. A general
// note has start and end −1.
std::string addNoteRange(Json& session, std::int64_t start, std::int64_t end, std::int64_t stamp);
std::string noteId(std::int64_t start, std::int64_t end, std::int64_t stamp);
bool editNote(Json& session, const std::string& id, const std::string& text);
bool dropNote(Json& session, const std::string& id);

}  // namespace tavrin::objective
