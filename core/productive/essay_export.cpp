/*
 * Turns a session's two essays into one text file held in memory. exportEssays() first checks the
 * format and the fields it needs, so the code that builds the text can read them without further
 * tests. It then writes both tasks in order and derives the file name from the paper's title
 * through safeFileStem().
 */
#include "core/productive/essay_export.hpp"

#include "core/productive/word_count.hpp"
#include "core/store/stored_faults.hpp"

namespace tavrin::productive {

using store::field;

namespace {

// Every character but an ASCII letter, digit or "-" becomes "_", one per
// character, so a title in another script still gives a name of its length.
std::string safeFileStem(std::string_view title) {
  // "Task 1: café" becomes "Task_1__caf_": the two bytes of "é" give a single "_". An empty title
  // gives an empty stem, leaving only the extension as the name.
  std::string stem;
  for (size_t pos = 0; pos < title.size();) {
    unsigned char c = static_cast<unsigned char>(title[pos]);
    bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    stem += keep ? static_cast<char>(c) : '_';
    // Skip the continuation bytes of a multi-byte character.
    ++pos;
    while (pos < title.size() && (static_cast<unsigned char>(title[pos]) & 0xC0) == 0x80) ++pos;
  }
  return stem;
}

}  // namespace

Result<ExportedFile> exportEssays(const Json& session, std::string_view format) {
  if (format != "txt" && format != "md") return Failure::error("The export format must be \"txt\" or \"md\".");
  const Json* essays = field(session, "essays");
  const Json* paper = field(session, "paper");
  const Json* title = paper ? field(*paper, "title") : nullptr;
  // The order of these tests matters: the size is known to be 2 before elements 0 and 1 are read,
  // and title is tested for null before it is dereferenced.
  if (!essays || !essays->is_array() || essays->size() != 2 || !(*essays)[0].is_string() || !(*essays)[1].is_string() ||
      !title || !title->is_string())
    return Failure::error("Only the essays of a Writing session can be exported.");

  bool markdown = format == "md";
  std::string text;
  for (size_t task = 0; task < 2; ++task) {
    const auto& essay = (*essays)[task].get_ref<const std::string&>();
    if (task > 0) text += "\n\n";
    text += markdown ? "## Task " : "Task ";
    text += std::to_string(task + 1) + "\n" + essay + "\nWords: " + std::to_string(countWords(essay));
  }
  return ExportedFile{safeFileStem(title->get_ref<const std::string&>()) + "." + std::string(format),
                      markdown ? "text/markdown" : "text/plain", std::move(text)};
}

}  // namespace tavrin::productive
