/*
 * Decides from the panel's state which sections of a book test are complete and whether it may be
 * saved. Each section's condition combines the typed page ranges, resolved by assignedPages, with
 * the drafts and the user's confirmations. bookPdfReadiness gathers the results into the JSON the
 * panel shows, and canSaveBookPdfTest joins them into one verdict. Nothing is stored between
 * calls: everything is worked out again from the state passed in.
 */
#include "core/import/book_pdf_readiness.hpp"

#include <algorithm>
#include <cmath>

#include "core/common/text.hpp"
#include "core/import/builder_readiness.hpp"
#include "core/import/page_ranges.hpp"

namespace tavrin::import {

namespace {

using Pages = std::vector<std::int64_t>;

// The result refers into `assigned` or to the static empty list. A caller passing a temporary map
// may therefore use it only within the same expression; one that needs the pages longer must keep
// the map in a variable.
const Pages& pagesOf(const std::map<std::string, Pages, std::less<>>& assigned, std::string_view role) {
  static const Pages none;
  auto it = assigned.find(role);
  return it == assigned.end() ? none : it->second;
}

// Looks up the keys "1" to "40" rather than counting entries, so a key such as "41" or "01" adds
// nothing and the result never exceeds 40.
std::size_t filledAnswers(const std::map<std::string, std::string>& answers) {
  std::size_t count = 0;
  for (int n = 1; n <= 40; ++n) {
    auto it = answers.find(std::to_string(n));
    if (it != answers.end() && !text::isBlank(it->second)) ++count;
  }
  return count;
}

std::size_t filledSlots(const BookPdfState& state) {
  return static_cast<std::size_t>(
      std::count_if(state.audio.begin(), state.audio.end(), [](const auto& slot) { return slot.has_value(); }));
}

const char* mark(bool done, const char* otherwise) { return done ? "\u2713" : otherwise; }

// Readiness is tested first, and only then do the pages matter: a role without pages is "Missing",
// while one with pages but some other condition unmet "Needs review".
Json card(const char* title, bool ready, const Pages& rolePages, std::string detail) {
  Json shown = Json::object();
  shown["title"] = title;
  shown["status"] = ready ? "Ready" : rolePages.empty() ? "Missing" : "Needs review";
  shown["detail"] = std::move(detail);
  return shown;
}

std::string number(double value) {
  // Writes 3.0 as "3" and leaves 2.5 to the JSON writer. The bound keeps the cast within the range
  // of a 64-bit integer; infinity fails it and NaN fails the comparison before it.
  if (value == std::floor(value) && std::fabs(value) < 1e15) return std::to_string(static_cast<std::int64_t>(value));
  return jsonText(Json(value));
}

// Null says there is no region at all, while false says there is one that isCheckable turns down.
Json regionCheck(const std::optional<PageRegion>& region) {
  return region ? Json(isCheckable(*region)) : Json(nullptr);
}

Json sectionParts(const BookPdfState& state, const std::vector<BuilderPart>& parts, const BuilderSection& section,
                  const Pages& sectionPages) {
  Json shown = Json::array();
  for (const BuilderPart& part : parts) {
    // Worked out once per part, so the usable pages, the alert and the confirmability below rest
    // on the same result.
    PartPages pages = partPages(part, section, sectionPages, state.pageCount);
    Json groups = Json::array();
    for (const BuilderGroup& group : part.groups) {
      Json entry = Json::object();
      entry["id"] = group.id;
      entry["ready"] = isGroupReady(group);
      // Taken from the ends of the list, not as the smallest and largest number, so the range
      // shown depends on the order of the questions.
      entry["first"] = group.questions.empty() ? Json(nullptr) : Json(group.questions.front().n);
      entry["last"] = group.questions.empty() ? Json(nullptr) : Json(group.questions.back().n);
      entry["visualCheckable"] = regionCheck(group.visual);
      groups.push_back(std::move(entry));
    }
    Json entry = Json::object();
    entry["id"] = part.id;
    entry["usablePages"] = pages.usable;
    entry["alert"] = pages.alert ? Json(*pages.alert) : Json(nullptr);
    entry["confirmable"] = isPartConfirmable(part, section, pages);
    entry["visualCheckable"] = regionCheck(part.passageVisual);
    entry["groups"] = std::move(groups);
    shown.push_back(std::move(entry));
  }
  return shown;
}

}  // namespace

std::map<std::string, Pages, std::less<>> assignedPages(const BookPdfState& state) {
  std::map<std::string, Pages, std::less<>> pages;
  // Indexing creates the entry, so every role is present with an empty list even when the ranges
  // fail to assign and the map is returned early.
  for (std::string_view role : kPageRoles) pages[std::string(role)];
  Result<Json> assigned = assignPageRanges(state.ranges, state.pageCount);
  if (!assigned.ok()) return pages;
  for (auto& [role, list] : pages) list = assigned.value()[role].get<Pages>();
  return pages;
}

bool isAudioReady(const BookPdfState& state) {
  return state.audioConfirmed && std::all_of(state.audio.begin(), state.audio.end(),
                                             [](const auto& slot) { return slot && slot->size > 0 && slot->playable; });
}

// The map from assignedPages is a temporary that lives to the end of the whole return expression,
// which is as long as the pages are needed.
bool isListeningReady(const BookPdfState& state) {
  return isBuilderReady(state.listening, listeningSection(), state.rangesConfirmed,
                        pagesOf(assignedPages(state), "listening"), state.pageCount) &&
         isAudioReady(state);
}

bool isReadingReady(const BookPdfState& state) {
  return isBuilderReady(state.reading, readingSection(), state.rangesConfirmed,
                        pagesOf(assignedPages(state), "reading"), state.pageCount);
}

// The visual must lie on a page the writing role has now. With pages 30 and 31 assigned and a
// visual on page 29 the section is not ready, even if it was confirmed under earlier ranges.
bool isWritingReady(const BookPdfState& state) {
  auto assigned = assignedPages(state);
  const Pages& pages = pagesOf(assigned, "writing");
  const WritingDraft& writing = state.writing;
  return state.rangesConfirmed && !pages.empty() && writing.confirmed && !text::isBlank(writing.task1) &&
         !text::isBlank(writing.task2) && writing.visual && isValid(*writing.visual) &&
         std::find(pages.begin(), pages.end(), writing.visual->page) != pages.end();
}

bool isSpeakingReady(const BookPdfState& state) {
  const SpeakingDraft& speaking = state.speaking;
  return state.rangesConfirmed && !pagesOf(assignedPages(state), "speaking").empty() && speaking.confirmed &&
         !text::isBlank(speaking.part1) && !text::isBlank(speaking.cueCard) && !text::isBlank(speaking.part3);
}

// filledAnswers tests each number once, so a count of 40 means that no question is left blank.
bool isAnswersReady(const BookPdfState& state) {
  return state.answersConfirmed && !pagesOf(assignedPages(state), "answers").empty() &&
         filledAnswers(state.listeningAnswers) == 40 && filledAnswers(state.readingAnswers) == 40;
}

bool canSaveBookPdfTest(const BookPdfState& state) {
  // An unset number, 0, -1 and 2.5 all fail.
  bool testNumber = state.testNumber && *state.testNumber == std::floor(*state.testNumber) && *state.testNumber > 0;
  return !text::isBlank(state.book) && testNumber && isListeningReady(state) && isReadingReady(state) &&
         isWritingReady(state) && isSpeakingReady(state) && isAnswersReady(state) && state.rightsConfirmed;
}

Json bookPdfReadiness(const BookPdfState& state) {
  auto assigned = assignedPages(state);
  Json answer = Json::object();
  Json roles = Json::object();
  for (const auto& [role, pages] : assigned) roles[role] = pages;
  answer["assigned"] = std::move(roles);
  std::string test = state.testNumber ? number(*state.testNumber) : "";
  answer["heading"] = (state.book.empty() ? std::string("Book") : state.book) + " \u2014 Test " + test;

  // Each verdict is taken once and used for both the section's entry and its card, so the two
  // cannot disagree.
  bool listening = isListeningReady(state);
  bool reading = isReadingReady(state);
  bool writing = isWritingReady(state);
  bool speaking = isSpeakingReady(state);
  bool answers = isAnswersReady(state);
  std::size_t listeningQuestions = questionCount(state.listening);
  std::size_t readingQuestions = questionCount(state.reading);
  answer["listening"] = {
      {"ready", listening},
      {"questions", listeningQuestions},
      {"parts", sectionParts(state, state.listening, listeningSection(), pagesOf(assigned, "listening"))}};
  answer["reading"] = {{"ready", reading},
                       {"questions", readingQuestions},
                       {"parts", sectionParts(state, state.reading, readingSection(), pagesOf(assigned, "reading"))}};
  answer["writing"] = {{"ready", writing},
                       {"pages", pagesOf(assigned, "writing")},
                       {"visualCheckable", regionCheck(state.writing.visual)}};
  answer["speaking"] = {{"ready", speaking}};
  std::size_t listeningAnswers = filledAnswers(state.listeningAnswers);
  std::size_t readingAnswers = filledAnswers(state.readingAnswers);
  answer["answers"] = {{"ready", answers}, {"listening", listeningAnswers}, {"reading", readingAnswers}};

  const WritingDraft& w = state.writing;
  const SpeakingDraft& s = state.speaking;
  Json cards = Json::array();
  cards.push_back(card("Listening", listening, pagesOf(assigned, "listening"),
                       "4 parts \u00b7 " + std::to_string(listeningQuestions) + "/40 questions \u00b7 audio " +
                           std::to_string(filledSlots(state)) + "/4 " +
                           (state.audioConfirmed ? "confirmed" : "needs confirmation")));
  cards.push_back(card("Reading", reading, pagesOf(assigned, "reading"),
                       "3 passages \u00b7 " + std::to_string(readingQuestions) + "/40 questions"));
  // The ticks cover less than isWritingReady does. Both can show while the card still says "Needs
  // review", for instance when the draft as a whole is not confirmed or the visual's page is not
  // assigned to writing.
  cards.push_back(card("Writing", writing, pagesOf(assigned, "writing"),
                       std::string("Task 1 ") +
                           mark(!text::isBlank(w.task1) && w.visual && w.visual->confirmed, "Needs review") +
                           " \u00b7 Task 2 " + mark(!text::isBlank(w.task2), "Needs review")));
  // The three marks look only at whether text was typed; the pages and the confirmations show in
  // the card's status instead.
  cards.push_back(card("Speaking", speaking, pagesOf(assigned, "speaking"),
                       std::string("Part 1 ") + mark(!text::isBlank(s.part1), "Missing") + " \u00b7 Part 2 " +
                           mark(!text::isBlank(s.cueCard), "Missing") + " \u00b7 Part 3 " +
                           mark(!text::isBlank(s.part3), "Missing")));
  cards.push_back(card("Answers", answers, pagesOf(assigned, "answers"),
                       "Listening " + std::to_string(listeningAnswers) + "/40 \u00b7 Reading " +
                           std::to_string(readingAnswers) + "/40"));
  answer["cards"] = std::move(cards);
  // The same function guards saveBookPdfTest, so the panel offers a save under the condition the
  // save itself checks.
  answer["canSave"] = canSaveBookPdfTest(state);
  return answer;
}

}  // namespace tavrin::import
