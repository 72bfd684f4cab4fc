/*
 * Edits the highlights and notes held inside the session's JSON, in place. New marks take the
 * session's active part, and both lists are sorted again by start after each addition. The session
 * must already hold "activePart" and the two arrays. Removing and editing report whether anything
 * changed.
 */
#include "core/objective/passage_marks.hpp"

#include <algorithm>

#include "core/common/numbers.hpp"

namespace tavrin::objective {

namespace {

// The field must exist, because reading through a const object cannot add it.
double number(const Json& mark, const char* field) { return mark[field].get<double>(); }

// A mark stored without a part belongs to part 1.
bool onPart(const Json& mark, const Json& part) {
  auto it = mark.find("part");
  double own = it == mark.end() ? 1.0 : it->get<double>();
  return own == part.get<double>();
}

// Marks with equal starts keep their order, so a new note comes after older ones at the same word.
void sortByStart(Json& marks) {
  std::stable_sort(marks.begin(), marks.end(),
                   [](const Json& a, const Json& b) { return number(a, "start") < number(b, "start"); });
}

// A stored mark's ends are only known to be finite; one far beyond any
// word of a passage must still not overflow on its way to an integer.
std::int64_t wordIndex(double stored) {
  constexpr double kLargest = static_cast<double>(kLargestExactInteger);
  // Clamped before the cast, since converting a double outside the integer's range is undefined.
  return static_cast<std::int64_t>(std::clamp(stored, -kLargest, kLargest));
}

std::string range(std::int64_t start, std::int64_t end, std::int64_t stamp) {
  return std::to_string(start) + "-" + std::to_string(end) + "-" + std::to_string(stamp);
}

}  // namespace

void addHighlightRange(Json& session, std::int64_t start, std::int64_t end, std::int64_t stamp) {
  const Json part = session["activePart"];
  Json kept = Json::array();
  std::int64_t from = start, to = end;
  for (Json& highlight : session["highlights"]) {
    // The test uses the range as given; only the result widens.
    bool joins = onPart(highlight, part) && number(highlight, "start") <= static_cast<double>(end) + 1 &&
                 static_cast<double>(start) <= number(highlight, "end") + 1;
    if (!joins) {
      kept.push_back(std::move(highlight));
      continue;
    }
    from = std::min(from, wordIndex(number(highlight, "start")));
    to = std::max(to, wordIndex(number(highlight, "end")));
  }
  Json added = Json::object();
  added["id"] = "hl-" + range(from, to, stamp);
  added["start"] = from;
  added["end"] = to;
  added["part"] = part;
  kept.push_back(std::move(added));
  // The merged range was appended last and may start before highlights that were kept.
  sortByStart(kept);
  session["highlights"] = std::move(kept);
}

bool dropHighlightAt(Json& session, std::int64_t word) {
  const Json part = session["activePart"];
  Json& highlights = session["highlights"];
  auto covers = [&](const Json& h) {
    return onPart(h, part) && number(h, "start") <= static_cast<double>(word) &&
           static_cast<double>(word) <= number(h, "end");
  };
  // A covering highlight goes as a whole; it is not split around the word.
  auto removed = std::remove_if(highlights.begin(), highlights.end(), covers);
  if (removed == highlights.end()) return false;
  highlights.erase(removed, highlights.end());
  return true;
}

std::string noteId(std::int64_t start, std::int64_t end, std::int64_t stamp) {
  return "note-" + range(start, end, stamp);
}

// The id is kept in its own variable because the note is moved into the list and then sorted to
// another place.
std::string addNoteRange(Json& session, std::int64_t start, std::int64_t end, std::int64_t stamp) {
  std::string id = noteId(start, end, stamp);
  Json note = Json::object();
  note["id"] = id;
  note["start"] = start;
  note["end"] = end;
  note["text"] = "";
  note["part"] = session["activePart"];
  Json& notes = session["notes"];
  notes.push_back(std::move(note));
  sortByStart(notes);
  return id;
}

bool editNote(Json& session, const std::string& id, const std::string& text) {
  bool changed = false;
  for (Json& note : session["notes"]) {
    // False therefore means either that no note has the id or that its text was already the same.
    if (note["id"] != id || note["text"] == text) continue;
    note["text"] = text;
    changed = true;
  }
  return changed;
}

bool dropNote(Json& session, const std::string& id) {
  Json& notes = session["notes"];
  auto removed = std::remove_if(notes.begin(), notes.end(), [&](const Json& note) { return note["id"] == id; });
  if (removed == notes.end()) return false;
  notes.erase(removed, notes.end());
  return true;
}

}  // namespace tavrin::objective
