/*
 * Turns the panel's JSON into a BookPdfState, and one group's questions to and from JSON, checking
 * kinds and list lengths but not whether the test is complete. bookPdfStateFromJson walks the
 * state from the top and hands nested objects to the read functions through Fields, which carries
 * the path that refusals name. The structs are created with their start values, so a missing text,
 * flag, number or list changes nothing. The first refusal goes straight back to the caller, so a
 * half-read state is never returned.
 */
#include "core/import/book_pdf_state.hpp"

#include <cmath>
#include <utility>

#include "core/import/page_ranges.hpp"

namespace tavrin::import {

namespace {

// Reads the members of one object of the state, naming a wrong one by its
// path from the state's top.
class Fields {
 public:
  // Keeps a reference to the object, not a copy, so the JSON must outlive the Fields. An empty
  // path stands for the top of the state.
  Fields(const Json& object, std::string path) : object_(object), path_(std::move(path)) {}

  // A missing member succeeds and leaves `into` as it was, which is how start values survive; a
  // member of another kind, null included, is refused. flag and number follow the same rule.
  Result<Unit> text(const char* name, std::string& into) const {
    const Json* value = member(name);
    if (value == nullptr) return Unit{};
    if (!value->is_string()) return refusal(name, "text");
    into = value->get<std::string>();
    return Unit{};
  }
  Result<Unit> flag(const char* name, bool& into) const {
    const Json* value = member(name);
    if (value == nullptr) return Unit{};
    if (!value->is_boolean()) return refusal(name, "true or false");
    into = value->get<bool>();
    return Unit{};
  }
  Result<Unit> number(const char* name, double& into) const {
    const Json* value = member(name);
    if (value == nullptr) return Unit{};
    if (!value->is_number() || !std::isfinite(value->get<double>())) return refusal(name, "a number");
    into = value->get<double>();
    return Unit{};
  }
  Result<Unit> region(const char* name, std::optional<PageRegion>& into) const {
    std::string message = "The state's " + at(name) + " must be {page, x, y, width, height, confirmed} or null.";
    into = TAVRIN_TRY(regionFromJson(member(name), message.c_str()));
    return Unit{};
  }
  // The list `name`, each element read by `read` with its own path.
  template <typename T, typename Read>
  Result<Unit> list(const char* name, std::vector<T>& into, Read read) const {
    const Json* value = member(name);
    if (value == nullptr) return Unit{};
    if (!value->is_array()) return refusal(name, "a list");
    // Elements gather in `items` and replace `into` after the last one is read, so a refusal
    // halfway leaves the old list whole. An empty array does replace it.
    std::vector<T> items;
    for (std::size_t i = 0; i < value->size(); ++i) {
      if (!(*value)[i].is_object()) return refusal(name, "a list of objects");
      items.push_back(TAVRIN_TRY(read(Fields((*value)[i], at(name) + "[" + std::to_string(i) + "]"))));
    }
    into = std::move(items);
    return Unit{};
  }
  Result<Unit> textMap(const char* name, std::map<std::string, std::string>& into) const {
    const Json* value = member(name);
    if (value == nullptr) return Unit{};
    if (!value->is_object()) return refusal(name, "an object of texts");
    // Entries are added to what `into` already holds, and those read before a wrong one stay
    // there; the callers here pass empty maps and give up on a refusal.
    for (auto it = value->begin(); it != value->end(); ++it) {
      if (!it->is_string()) return refusal(name, "an object of texts");
      into[it.key()] = it->get<std::string>();
    }
    return Unit{};
  }
  Result<Fields> object(const char* name) const {
    const Json* value = member(name);
    // A missing object reads as an empty one, so the reads that follow find no members and the
    // start values stay.
    if (value == nullptr) return Fields(empty(), at(name));
    if (!value->is_object()) return refusal(name, "an object");
    return Fields(*value, at(name));
  }
  const Json* member(const char* name) const {
    auto it = object_.find(name);
    return it == object_.end() ? nullptr : &*it;
  }
  Failure refusal(const char* name, const char* kind) const {
    return Failure::error("The state's " + at(name) + " must be " + kind + ".");
  }

 private:
  // Static because Fields keeps a reference: a local object would be gone once object() returns.
  static const Json& empty() {
    static const Json none = Json::object();
    return none;
  }
  // Joins with a dot except at the top: "" and "listening" give "listening"; list() then adds
  // "[0]", and "groups" below that gives "listening[0].groups".
  std::string at(const char* name) const { return path_.empty() ? name : path_ + "." + name; }

  const Json& object_;
  std::string path_;
};

Result<BuilderQuestion> readQuestion(const Fields& fields) {
  BuilderQuestion question;
  TAVRIN_TRY(fields.number("n", question.n));
  TAVRIN_TRY(fields.text("prompt", question.prompt));
  TAVRIN_TRY(fields.text("options", question.options));
  return question;
}

Result<BuilderGroup> readGroup(const Fields& fields) {
  BuilderGroup group;
  TAVRIN_TRY(fields.text("id", group.id));
  TAVRIN_TRY(fields.text("type", group.type));
  TAVRIN_TRY(fields.text("questionType", group.questionType));
  TAVRIN_TRY(fields.text("instructions", group.instructions));
  TAVRIN_TRY(fields.text("intro", group.intro));
  TAVRIN_TRY(fields.text("prompt", group.prompt));
  TAVRIN_TRY(fields.text("options", group.options));
  TAVRIN_TRY(fields.number("pick", group.pick));
  TAVRIN_TRY(fields.list("questions", group.questions, readQuestion));
  TAVRIN_TRY(fields.region("visual", group.visual));
  return group;
}

Result<BuilderPart> readPart(const Fields& fields) {
  BuilderPart part;
  TAVRIN_TRY(fields.text("id", part.id));
  TAVRIN_TRY(fields.text("sourcePages", part.sourcePages));
  TAVRIN_TRY(fields.text("passageTitle", part.passageTitle));
  TAVRIN_TRY(fields.text("passageText", part.passageText));
  TAVRIN_TRY(fields.region("passageVisual", part.passageVisual));
  TAVRIN_TRY(fields.list("groups", part.groups, readGroup));
  TAVRIN_TRY(fields.flag("confirmed", part.confirmed));
  return part;
}

// A missing list passes the count, since the state starts with four Listening and three Reading
// parts; a list of another length, the empty one included, is refused. Later rules pair parts with
// question ranges by index, so the count matters.
Result<Unit> readParts(const Fields& fields, const char* name, std::size_t count, std::vector<BuilderPart>& into) {
  TAVRIN_TRY(fields.list(name, into, readPart));
  if (into.size() != count)
    return Failure::error("The state's " + std::string(name) + " must hold " + std::to_string(count) + " parts.");
  return Unit{};
}

Result<Unit> readAudio(const Fields& fields, std::array<std::optional<AudioSlotFile>, 4>& into) {
  const Json* value = fields.member("audio");
  if (value == nullptr) return Unit{};
  if (!value->is_array() || value->size() != 4) return fields.refusal("audio", "a list of four slots");
  for (std::size_t i = 0; i < 4; ++i) {
    const Json& slot = (*value)[i];
    // A null slot stays empty but keeps its place, so the index still tells the Listening part:
    // slot 2 is Part 3.
    if (slot.is_null()) continue;
    if (!slot.is_object()) return fields.refusal("audio", "a list of four slots, each {name, size, playable} or null");
    // The path is built by hand because Fields::list refuses elements that are not objects, and
    // slots may be null.
    Fields file(slot, "audio[" + std::to_string(i) + "]");
    AudioSlotFile chosen;
    TAVRIN_TRY(file.text("name", chosen.name));
    TAVRIN_TRY(file.number("size", chosen.size));
    TAVRIN_TRY(file.flag("playable", chosen.playable));
    into[i] = std::move(chosen);
  }
  return Unit{};
}

}  // namespace

Result<std::vector<BuilderQuestion>> builderQuestionsFromJson(const Json& value) {
  // Wrapped in an object so that list() can read it and refusals name "questions[0].n". The holder
  // is a named local because Fields only refers to it.
  Json holder{{"questions", value}};
  std::vector<BuilderQuestion> questions;
  TAVRIN_TRY(Fields(holder, "").list("questions", questions, readQuestion));
  return questions;
}

Json toJson(const std::vector<BuilderQuestion>& questions) {
  Json list = Json::array();
  for (const BuilderQuestion& question : questions) {
    // A whole number goes out as a JSON integer, 7.0 as 7, while 7.5 keeps its fraction.
    Json n = question.n == std::floor(question.n) ? Json(static_cast<std::int64_t>(question.n)) : Json(question.n);
    list.push_back(Json{{"n", std::move(n)}, {"prompt", question.prompt}, {"options", question.options}});
  }
  return list;
}

Result<BookPdfState> bookPdfStateFromJson(const Json& value) {
  if (!value.is_object()) return Failure::error("The argument state must be an object.");
  BookPdfState state;
  Fields fields(value, "");
  // Checked as a double before the cast, which is then exact: 12.5 differs from its floor 12 and
  // is refused, as are -1 and a count above kMaxPageCount.
  double pageCount = 0;
  TAVRIN_TRY(fields.number("pageCount", pageCount));
  if (pageCount != std::floor(pageCount) || pageCount < 0 || pageCount > static_cast<double>(kMaxPageCount))
    return fields.refusal("pageCount", "a whole number from 0 to 100000");
  state.pageCount = static_cast<std::int64_t>(pageCount);
  // textMap takes a map with the default comparator and state.ranges has another, which makes it a
  // different type, so the entries pass through a local map.
  std::map<std::string, std::string> ranges;
  TAVRIN_TRY(fields.textMap("ranges", ranges));
  state.ranges.insert(ranges.begin(), ranges.end());
  TAVRIN_TRY(fields.flag("rangesConfirmed", state.rangesConfirmed));
  TAVRIN_TRY(fields.text("book", state.book));
  // A missing test number keeps the start value 1, null clears it to none, and a number is stored
  // without a check that it is whole.
  if (const Json* test = fields.member("testNumber"); test != nullptr && !test->is_number()) {
    if (!test->is_null()) return fields.refusal("testNumber", "a number or null");
    state.testNumber.reset();
  } else if (test != nullptr) {
    double number = 0;
    TAVRIN_TRY(fields.number("testNumber", number));
    state.testNumber = number;
  }
  TAVRIN_TRY(fields.text("module", state.module));
  // Compared exactly: a missing module has kept "Academic" and passes, while "academic" is
  // refused.
  if (state.module != "Academic" && state.module != "General Training")
    return fields.refusal("module", R"("Academic" or "General Training")");
  TAVRIN_TRY(fields.text("packageId", state.packageId));
  TAVRIN_TRY(fields.number("createdAt", state.createdAt));
  TAVRIN_TRY(readParts(fields, "listening", 4, state.listening));
  TAVRIN_TRY(readParts(fields, "reading", 3, state.reading));
  Fields writing = TAVRIN_TRY(fields.object("writing"));
  TAVRIN_TRY(writing.text("task1", state.writing.task1));
  TAVRIN_TRY(writing.text("task2", state.writing.task2));
  TAVRIN_TRY(writing.region("visual", state.writing.visual));
  TAVRIN_TRY(writing.flag("confirmed", state.writing.confirmed));
  Fields speaking = TAVRIN_TRY(fields.object("speaking"));
  TAVRIN_TRY(speaking.text("part1", state.speaking.part1));
  TAVRIN_TRY(speaking.text("cueCard", state.speaking.cueCard));
  TAVRIN_TRY(speaking.text("part3", state.speaking.part3));
  TAVRIN_TRY(speaking.flag("confirmed", state.speaking.confirmed));
  Fields answers = TAVRIN_TRY(fields.object("answers"));
  TAVRIN_TRY(answers.textMap("listening", state.listeningAnswers));
  TAVRIN_TRY(answers.textMap("reading", state.readingAnswers));
  TAVRIN_TRY(fields.flag("answersConfirmed", state.answersConfirmed));
  TAVRIN_TRY(readAudio(fields, state.audio));
  TAVRIN_TRY(fields.flag("audioConfirmed", state.audioConfirmed));
  TAVRIN_TRY(fields.flag("rightsConfirmed", state.rightsConfirmed));
  return state;
}

}  // namespace tavrin::import
