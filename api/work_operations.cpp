// The Writing and Speaking session store, the essay word count and the essay
// export. Every session operation answers {version, state}: the state it
// left, {hydrated, session}, and the version under which it was published, so
// a screen can draw the result of its own call at once and order it against
// what the page's live link brings.
#include <chrono>
#include <string>
#include <string_view>

#include "api/dispatcher.hpp"
#include "core/engine.hpp"
#include "core/productive/essay_export.hpp"
#include "core/productive/word_count.hpp"

namespace tavrin::api {

namespace {

// An omitted options object is an empty one.
Json optionsArgument(const Arguments& arguments) {
  const Json* options = arguments.optional("options");
  return options && !options->is_null() ? *options : Json::object();
}

}  // namespace

void registerWorkOperations(Dispatcher& dispatcher, Engine& engine) {
  productive::WorkStore& work = engine.work();
  // Every answer is the published state's own text: the store writes a
  // Writing session out once per change, whatever its essays' length.
  auto answer = [](const productive::WorkStore::Snapshot& snapshot) { return JsonText{toJsonText(snapshot)}; };
  dispatcher.addSerialized("work.startWriting", [&work, answer](const Arguments& arguments) -> Result<JsonText> {
    return answer(TAVRIN_TRY(work.startWriting(TAVRIN_TRY(arguments.required("paper")), optionsArgument(arguments))));
  });
  dispatcher.addSerialized("work.startSpeaking", [&work, answer](const Arguments& arguments) -> Result<JsonText> {
    return answer(TAVRIN_TRY(work.startSpeaking(TAVRIN_TRY(arguments.required("paper")), optionsArgument(arguments))));
  });
  dispatcher.addSerialized("work.update", [&work, answer](const Arguments& arguments) -> Result<JsonText> {
    return answer(TAVRIN_TRY(work.update(TAVRIN_TRY(arguments.object("patch")))));
  });
  dispatcher.addSerialized("work.pause",
                           [&work, answer](const Arguments&) -> Result<JsonText> { return answer(work.pause()); });
  dispatcher.addSerialized("work.finish", [&work, answer](const Arguments&) -> Result<JsonText> {
    return answer(TAVRIN_TRY(work.finish()));
  });
  dispatcher.addSerialized("work.moveOn", [&work, answer](const Arguments&) -> Result<JsonText> {
    return answer(TAVRIN_TRY(work.moveOn()));
  });
  dispatcher.addSerialized("work.state",
                           [&work, answer](const Arguments&) -> Result<JsonText> { return answer(work.state()); });
  dispatcher.addSerialized("hydrateWorkSession", [&work, answer](const Arguments&) -> Result<JsonText> {
    return answer(TAVRIN_TRY(work.hydrateWorkSession()));
  });

  dispatcher.add("countWords", [](const Arguments& arguments) -> Result<Json> {
    return Json(productive::countWords(TAVRIN_TRY(arguments.text("text"))));
  });
  // The file is text, so it travels as {name, type, text}; the interface
  // makes the bytes and hands them with the name to its save dialog.
  dispatcher.add("exportEssays", [](const Arguments& arguments) -> Result<Json> {
    Json session = TAVRIN_TRY(arguments.required("session"));
    productive::ExportedFile file = TAVRIN_TRY(productive::exportEssays(session, TAVRIN_TRY(arguments.text("format"))));
    return Json{{"name", file.name}, {"type", file.type}, {"text", file.text}};
  });
}

}  // namespace tavrin::api
