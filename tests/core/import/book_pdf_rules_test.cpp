// The Book PDF panel's rules on its state: the readiness of every section
// and the five status cards, the question builder's groups, page and
// numbering rules, the first and last question edits, where recordings go,
// and the conversion of the builder into the paper's parts.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/import/audio_slots.hpp"
#include "core/import/book_pdf_readiness.hpp"
#include "core/import/book_pdf_save.hpp"
#include "core/import/book_pdf_state.hpp"
#include "core/import/builder_conversion.hpp"
#include "core/import/builder_readiness.hpp"
#include "core/import/question_range.hpp"
#include "tests/support/book_pdf_states.hpp"

namespace tavrin::import {
namespace {

using testing::bookRegion;
using testing::builderGroup;
using testing::builderQuestions;
using testing::readyBookState;

// A state the reader refuses fails the test here with the reader's message, and a null answer
// comes back, because a failed result has no value to take.
Json readiness(const Json& state) {
  Result<BookPdfState> read = bookPdfStateFromJson(state);
  EXPECT_TRUE(read.ok()) << read.failure().message;
  return read.ok() ? bookPdfReadiness(read.value()) : Json();
}

// Status of the cards, in order: Listening, Reading, Writing, Speaking, Answers.
std::vector<std::string> statuses(const Json& shown) {
  std::vector<std::string> out;
  for (const Json& card : shown["cards"]) out.push_back(card["status"]);
  return out;
}

// In the cases below a card is Missing when its role has no usable pages, and Needs review when
// the pages are there but another rule is broken.
const std::string kReady = "Ready";
const std::string kMissing = "Missing";
const std::string kReview = "Needs review";

TEST(BookPdfReadiness, AReadyPanelShowsFiveReadyCardsAndMaySave) {
  Json shown = readiness(readyBookState());
  EXPECT_EQ(statuses(shown), std::vector<std::string>(5, kReady));
  EXPECT_TRUE(shown["canSave"]);
  EXPECT_EQ(shown["heading"], "Book 5 \u2014 Test 1");
  EXPECT_EQ(shown["cards"][0]["detail"], "4 parts \u00b7 40/40 questions \u00b7 audio 4/4 confirmed");
  EXPECT_EQ(shown["cards"][1]["detail"], "3 passages \u00b7 40/40 questions");
  EXPECT_EQ(shown["cards"][2]["detail"], "Task 1 \u2713 \u00b7 Task 2 \u2713");
  EXPECT_EQ(shown["cards"][3]["detail"], "Part 1 \u2713 \u00b7 Part 2 \u2713 \u00b7 Part 3 \u2713");
  EXPECT_EQ(shown["cards"][4]["detail"], "Listening 40/40 \u00b7 Reading 40/40");
  // Later cases lean on these pages: Reading holds 3 to 5 and Writing 6, so a Listening part on
  // page 6 or a passage region on page 1 lies outside its section.
  EXPECT_EQ(shown["assigned"]["reading"], Json::array({3, 4, 5}));
  EXPECT_EQ(shown["writing"]["pages"], Json::array({6}));
  const Json& part = shown["listening"]["parts"][1];
  EXPECT_EQ(part["usablePages"], Json::array({1}));
  EXPECT_TRUE(part["alert"].is_null());
  EXPECT_TRUE(part["confirmable"]);
  EXPECT_EQ(part["id"], "listening-2");
  EXPECT_EQ(part["groups"][0],
            Json({{"id", "g-11"}, {"ready", true}, {"first", 11}, {"last", 20}, {"visualCheckable", nullptr}}));
}

// The page matches an answer to its parts and groups by id, so an answer
// about groups since removed or moved is never drawn on another group.
TEST(BookPdfReadiness, EachPartAndGroupIsAnsweredUnderItsOwnId) {
  Json state = readyBookState();
  // This is a reference into the state, so each assignment to it below changes what the next call
  // to readiness reads.
  Json& groups = state["reading"][2]["groups"];
  groups = Json::array({builderGroup("gap", 27, 33), builderGroup("mcq", 34, 36), builderGroup("gap", 37, 40)});
  groups[1]["questions"][0]["options"] = "";  // an mcq without options is not ready
  Json shown = readiness(state);
  auto groupIds = [](const Json& part) {
    std::vector<std::string> ids;
    for (const Json& group : part["groups"]) ids.push_back(group["id"]);
    return ids;
  };
  const Json& before = shown["reading"]["parts"][2];
  EXPECT_EQ(before["id"], "reading-3");
  EXPECT_EQ(groupIds(before), (std::vector<std::string>{"g-27", "g-34", "g-37"}));
  EXPECT_FALSE(before["groups"][1]["ready"]);

  // The unready group moved first and the last removed: its answer moves with it.
  groups = Json::array({groups[1], groups[0]});
  // A copy is taken here because the indexing yields a reference into the temporary answer, which
  // is gone at the end of the statement.
  Json after = readiness(state)["reading"]["parts"][2];
  EXPECT_EQ(groupIds(after), (std::vector<std::string>{"g-34", "g-27"}));
  EXPECT_FALSE(after["groups"][0]["ready"]);
  EXPECT_TRUE(after["groups"][1]["ready"]);
  EXPECT_EQ(after["groups"][0]["first"], 34);

  // A state without ids (an older page) is answered with empty ones.
  state["reading"][2].erase("id");
  EXPECT_EQ(readiness(state)["reading"]["parts"][2]["id"], "");
}

// Each case breaks one rule of a ready state and gives the status of all five cards, so a fault
// that spills over onto another section's card fails the test just as one that goes unnoticed
// does. Saving must be refused in every case.
TEST(BookPdfReadiness, EachBrokenConditionHoldsBackItsOwnCard) {
  struct Case {
    std::string name;
    std::function<void(Json&)> change;
    std::vector<std::string> cards;
    std::string detail = "";  // of the first card not ready, when given
  };
  // The first case gives Reading pages 2 to 5 while Listening holds 1 and 2. Page 2 then has two
  // roles, and that takes the pages away from every role, so all five cards are Missing and not
  // just those two.
  const std::vector<Case> cases = {
      {"a page in two roles: no role has pages", [](Json& s) { s["ranges"]["reading"] = "2-5"; },
       std::vector<std::string>(5, kMissing)},
      // The answers' own confirmation is withdrawn by the page when a range changes.
      {"ranges not confirmed",
       [](Json& s) { s["rangesConfirmed"] = false; },
       {kReview, kReview, kReview, kReview, kReady}},
      {"no speaking pages", [](Json& s) { s["ranges"]["speaking"] = ""; }, {kReady, kReady, kReady, kMissing, kReady}},
      {"a Listening part on a Writing page",
       [](Json& s) { s["listening"][0]["sourcePages"] = "6"; },
       {kReview, kReady, kReady, kReady, kReady}},
      {"part 4 without question 40",
       [](Json& s) { s["listening"][3]["groups"][0]["questions"] = builderQuestions(31, 39); },
       {kReview, kReady, kReady, kReady, kReady},
       "4 parts \u00b7 39/40 questions \u00b7 audio 4/4 confirmed"},
      {"a repeated number",
       [](Json& s) {
         // Number 10 ends up twice: the first group is rebuilt as 1 to 9 plus a 10 of its own, and
         // the added group brings another. No number is absent, so the repetition alone holds the
         // card back.
         s["listening"][0]["groups"].push_back(builderGroup("gap", 10, 10));
         s["listening"][0]["groups"][0]["questions"] = builderQuestions(1, 9);
         s["listening"][0]["groups"][0]["questions"].push_back(Json{{"n", 10}, {"prompt", "Again"}});
       },
       {kReview, kReady, kReady, kReady, kReady}},
      {"a part unconfirmed",
       [](Json& s) { s["listening"][2]["confirmed"] = false; },
       {kReview, kReady, kReady, kReady, kReady}},
      {"a part without groups",
       [](Json& s) { s["reading"][0]["groups"] = Json::array(); },
       {kReady, kReview, kReady, kReady, kReady}},
      {"a group region not checked",
       [](Json& s) {
         // The region lies on a page the part uses, so the missing tick is its only fault. The
         // next case turns this round: a ticked region on page 2, which belongs to Listening but
         // not to this part.
         Json region = bookRegion(1);
         region["confirmed"] = false;
         s["listening"][0]["groups"][0]["visual"] = region;
       },
       {kReview, kReady, kReady, kReady, kReady}},
      {"a group region on a page the part does not use",
       [](Json& s) { s["listening"][0]["groups"][0]["visual"] = bookRegion(2); },
       {kReview, kReady, kReady, kReady, kReady}},
      {"a recording still being checked",
       [](Json& s) { s["audio"][2]["playable"] = false; },
       {kReview, kReady, kReady, kReady, kReady}},
      {"an empty recording", [](Json& s) { s["audio"][1]["size"] = 0; }, {kReview, kReady, kReady, kReady, kReady}},
      {"a slot empty",
       [](Json& s) {
         // Emptying the fourth slot goes together with losing the confirmation of the recordings.
         // The detail then counts three of four and ends in "needs confirmation" where a complete
         // set says "confirmed".
         s["audio"][3] = nullptr;
         s["audioConfirmed"] = false;
       },
       {kReview, kReady, kReady, kReady, kReady},
       "4 parts \u00b7 40/40 questions \u00b7 audio 3/4 needs confirmation"},
      {"Reading 1-14, 15-26, 27-40",
       [](Json& s) {
         // All 40 numbers are still present once each, 14 + 12 + 14, yet the card is held back:
         // what counts is which passage holds which numbers, not only the total.
         s["reading"][0]["groups"][0]["questions"] = builderQuestions(1, 14);
         s["reading"][1]["groups"][0]["questions"] = builderQuestions(15, 26);
       },
       {kReady, kReview, kReady, kReady, kReady}},
      {"a passage without text or region",
       [](Json& s) { s["reading"][1]["passageText"] = "  "; },
       {kReady, kReview, kReady, kReady, kReady}},
      {"a passage region on a Listening page",
       [](Json& s) { s["reading"][1]["passageVisual"] = bookRegion(1); },
       {kReady, kReview, kReady, kReady, kReady}},
      {"no Task 1 chart",
       [](Json& s) { s["writing"]["visual"] = nullptr; },
       {kReady, kReady, kReview, kReady, kReady},
       "Task 1 Needs review \u00b7 Task 2 \u2713"},
      {"the chart on a Speaking page",
       [](Json& s) { s["writing"]["visual"] = bookRegion(7); },
       {kReady, kReady, kReview, kReady, kReady}},
      {"Task 2 blank",
       [](Json& s) { s["writing"]["task2"] = " "; },
       {kReady, kReady, kReview, kReady, kReady},
       "Task 1 \u2713 \u00b7 Task 2 Needs review"},
      {"no cue card",
       [](Json& s) { s["speaking"]["cueCard"] = ""; },
       {kReady, kReady, kReady, kReview, kReady},
       "Part 1 \u2713 \u00b7 Part 2 Missing \u00b7 Part 3 \u2713"},
      {"a blank answer",
       [](Json& s) { s["answers"]["listening"]["40"] = "  "; },
       {kReady, kReady, kReady, kReady, kReview},
       "Listening 39/40 \u00b7 Reading 40/40"},
      {"answers not confirmed",
       [](Json& s) { s["answersConfirmed"] = false; },
       {kReady, kReady, kReady, kReady, kReview}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The changes edit the state in place, so each case needs a fresh one; otherwise the faults
    // would add up from case to case.
    Json state = readyBookState();
    c.change(state);
    Json shown = readiness(state);
    EXPECT_EQ(statuses(shown), c.cards);
    EXPECT_FALSE(shown["canSave"]);
    if (c.detail.empty()) continue;
    // Only the first card that is not ready is compared, and the break ends the search there. That
    // is enough, as each case that gives a detail holds back exactly one card.
    for (const Json& card : shown["cards"]) {
      if (card["status"] == kReady) continue;
      EXPECT_EQ(card["detail"], c.detail);
      break;
    }
  }
}

// All five cards stay Ready in these cases, so the permission to save has to look at these fields
// itself. A book of blanks counts as no book, and the test number must be a whole one above zero:
// 0 and 1.5 are refused just as null is.
TEST(BookPdfReadiness, TheSaveButtonAlsoNeedsTheBookATestNumberAndTheRights) {
  struct Case {
    const char* name;
    const char* field;
    Json value;
  };
  const Case cases[] = {{"blank book", "book", "   "},
                        {"no test number", "testNumber", nullptr},
                        {"test 0", "testNumber", 0},
                        {"test 1.5", "testNumber", 1.5},
                        {"rights", "rightsConfirmed", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Json state = readyBookState();
    state[c.field] = c.value;
    Json shown = readiness(state);
    EXPECT_EQ(statuses(shown), std::vector<std::string>(5, kReady));
    EXPECT_FALSE(shown["canSave"]);
  }
  Json state = readyBookState();
  // With no book the heading keeps the bare word "Book" before the dash instead of leaving a gap.
  state["book"] = "";
  EXPECT_EQ(readiness(state)["heading"], "Book \u2014 Test 1");
}

TEST(BookPdfReadiness, APartsPagesMustBeItsSections) {
  // Usable pages are those typed that also belong to the section, in ascending order whatever the
  // order typed: "2, 1" gives 1 and 2. Anything else typed raises the alert, be it another
  // section's page, a page past the end such as 30, or text that is no range. An empty field has
  // no pages but raises no alert.
  struct Case {
    std::string pages;
    std::vector<std::int64_t> usable;
    bool alert;
  };
  // Listening has pages 1 and 2 of 12.
  const Case cases[] = {{"", {}, false},     {"1-2", {1, 2}, false}, {"2, 1", {1, 2}, false}, {"6", {}, true},
                        {"1, 6", {1}, true}, {"30", {}, true},       {"1-", {}, true},        {"x", {}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pages);
    Json state = readyBookState();
    state["listening"][0]["sourcePages"] = c.pages;
    Json shown = readiness(state);
    const Json& part = shown["listening"]["parts"][0];
    EXPECT_EQ(part["usablePages"].get<std::vector<std::int64_t>>(), c.usable);
    if (c.alert) {
      EXPECT_EQ(part["alert"], "Only pages assigned to Listening can be used here.");
    } else {
      EXPECT_TRUE(part["alert"].is_null());
    }
    // Both conditions are needed: an empty field has no alert but nothing to confirm, and "1, 6"
    // keeps page 1 usable but is stopped by the alert that page 6 raises.
    EXPECT_EQ(part["confirmable"].get<bool>(), !c.alert && !c.usable.empty());
  }
  // Page 1 is Listening's, so the same mistake in a Reading part must name Reading, the section of
  // the part and not the owner of the page.
  Json state = readyBookState();
  state["reading"][2]["sourcePages"] = "1";
  EXPECT_EQ(readiness(state)["reading"]["parts"][2]["alert"], "Only pages assigned to Reading can be used here.");
}

// Confirming asks less than a ready card does. The part needs a group, questions in its groups,
// ticked group regions and, for a passage, either text or a ticked region; whether the questions
// themselves are complete does not matter here.
TEST(BookPdfReadiness, APartIsConfirmableOnceEveryGroupHasQuestionsAndCheckedRegions) {
  struct Case {
    std::string name;
    std::function<void(Json&)> change;
    bool confirmable;
  };
  const std::vector<Case> cases = {
      {"as it is", [](Json&) {}, true},
      {"a group without questions", [](Json& p) { p["groups"][0]["questions"] = Json::array(); }, false},
      {"no group", [](Json& p) { p["groups"] = Json::array(); }, false},
      {"an unchecked group region",
       [](Json& p) {
         p["groups"][0]["visual"] = bookRegion(3);
         p["groups"][0]["visual"]["confirmed"] = false;
       },
       false},
      {"no passage text, a checked passage region",
       [](Json& p) {
         // With the text emptied, the region alone has to carry the passage. It does so once
         // ticked; the next case takes the tick away and the part can no longer be confirmed.
         p["passageText"] = "";
         p["passageVisual"] = bookRegion(3);
       },
       true},
      {"no passage text, an unchecked passage region",
       [](Json& p) {
         p["passageText"] = "";
         p["passageVisual"] = bookRegion(3);
         p["passageVisual"]["confirmed"] = false;
       },
       false},
      // Ready or not, a part may be confirmed: the groups' readiness is the card's.
      {"an unready group", [](Json& p) { p["groups"][0]["questions"][0]["prompt"] = ""; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Json state = readyBookState();
    // The change is handed the first Reading part and not the whole state, which is why the paths
    // in these cases start at the part's own fields.
    c.change(state["reading"][0]);
    EXPECT_EQ(readiness(state)["reading"]["parts"][0]["confirmable"].get<bool>(), c.confirmable);
  }
}

TEST(BookPdfReadiness, ARegionsBoxMayBeTickedOnlyWithinItsPage) {
  struct Case {
    Json region;
    bool checkable;
  };
  // The numbers after the page are x, y, width and height on a scale of 100. An edge may touch 100
  // but not pass it: 0 + 100 is accepted, 60 + 41 = 101 and 50 + 50.5 = 100.5 are not. A width or
  // height of zero encloses nothing, while 0.3 is small but valid, and a coordinate left null
  // cannot be checked.
  const Case cases[] = {{bookRegion(6, 0, 0, 100, 100), true},
                        {bookRegion(6, 0, 0, 0, 50), false},
                        {bookRegion(6, 0, 0, 50, 0), false},
                        {bookRegion(6, 60, 0, 41, 50), false},
                        {bookRegion(6, 0, 50, 50, 50.5), false},
                        {bookRegion(6, 10, 10, 0.3, 20), true},
                        {Json{{"page", 6}, {"x", nullptr}, {"y", 0}, {"width", 50}, {"height", 50}}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.region.dump());
    Json state = readyBookState();
    state["writing"]["visual"] = c.region;
    Json shown = readiness(state);
    EXPECT_EQ(shown["writing"]["visualCheckable"].get<bool>(), c.checkable);
    // The rest of Writing is complete in this state, so the section's readiness must follow the
    // region's box.
    EXPECT_EQ(shown["writing"]["ready"].get<bool>(), c.checkable);
  }
}

// The group is built by reading a state, so it has the form that readiness works on outside the
// tests. The reader checks how many parts a section holds, so three empty parts fill Listening up
// to four.
BuilderGroup group(const std::string& type, int first, int last) {
  Result<BookPdfState> state = bookPdfStateFromJson(
      Json{{"listening", Json::array({testing::builderPart("1", Json::array({builderGroup(type, first, last)})),
                                      testing::builderPart("", Json::array()), testing::builderPart("", Json::array()),
                                      testing::builderPart("", Json::array())})}});
  return state.value().listening[0].groups[0];
}

TEST(BookPdfReadiness, AGroupIsReadyWhenItsTypeHasWhatItNeeds) {
  struct Case {
    std::string name;
    BuilderGroup group;
    bool ready;
  };
  // The group is taken by value, so each case changes its own copy and the base groups below stay
  // as they are for the cases that follow.
  auto with = [](BuilderGroup g, const std::function<void(BuilderGroup&)>& change) {
    change(g);
    return g;
  };
  // Here the prompt and the options belong to the group, and its questions are the places for the
  // picks. There must be as many questions as picks, with consecutive numbers: 21 and 22 suit a
  // pick of 2, 21 and 23 do not.
  BuilderGroup multi = with(group("mcq-multi", 21, 22), [](BuilderGroup& g) {
    g.prompt = "Which TWO?";
    g.options = "A one\nB two";
  });
  // Each question carries its own options, one to a line, and needs at least two. Only an empty
  // line is left out of the count: " \nB" makes two options, but "A yes\n" just one.
  BuilderGroup mcq = with(group("mcq", 1, 2), [](BuilderGroup& g) {
    for (auto& q : g.questions) q.options = "A yes\nB no";
  });
  // The options are shared by the group, and a line counts only with a key before a bar.
  // "A|Alpha\nBeta" therefore holds one option, which is too few.
  BuilderGroup matching = with(group("matching", 1, 3), [](BuilderGroup& g) { g.options = "A|Alpha\nB|Beta"; });
  // The prompts are blank, so the placeholders in the intro must show where each answer goes, and
  // each question needs the one with its own number: without {{6}} question 6 has no place.
  BuilderGroup gap = with(group("gap", 5, 6), [](BuilderGroup& g) {
    for (auto& q : g.questions) q.prompt = "";
    g.intro = "Name: {{5}}\nDate: {{6}}";
  });
  // Two rules hold for the numbers whatever the type: they must be whole and at most 40, so 2.5
  // and 41 are refused. A type the rules do not know makes the group unready even when its
  // questions are filled in.
  const std::vector<Case> cases = {
      {"mcq-multi pick 2 on 21 and 22", multi, true},
      {"mcq-multi on 21 and 23", with(multi, [](BuilderGroup& g) { g.questions[1].n = 23; }), false},
      {"mcq-multi with three questions",
       with(multi,
            [](BuilderGroup& g) {
              // 21, 22 and 23 are consecutive, so what is wrong here is their count, three
              // questions for a pick of 2.
              g.questions.push_back({23, "", ""});
            }),
       false},
      {"mcq-multi with one option line", with(multi, [](BuilderGroup& g) { g.options = "A one\n\n"; }), false},
      {"mcq-multi pick 3 with two options", with(multi, [](BuilderGroup& g) { g.pick = 3; }), false},
      {"mcq-multi pick 6, as typed",
       with(multi,
            [](BuilderGroup& g) {
              // Six questions, 21 to 26, and six options all agree with a pick of 6, so it is the
              // size of the pick itself that is refused.
              g.pick = 6;
              g.options = "A\nB\nC\nD\nE\nF";
              // Braces do not allow an int variable to narrow to the double that holds a
              // question's number, hence the cast; the constant 23 above needs none because its
              // value is known to fit.
              for (int n = 23; n <= 26; ++n) g.questions.push_back({static_cast<double>(n), "", ""});
            }),
       false},
      {"mcq-multi without its prompt", with(multi, [](BuilderGroup& g) { g.prompt = " "; }), false},
      {"mcq", mcq, true},
      {"mcq: a line of blanks counts as an option", with(mcq, [](BuilderGroup& g) { g.questions[0].options = " \nB"; }),
       true},
      {"mcq with one option", with(mcq, [](BuilderGroup& g) { g.questions[1].options = "A yes\n"; }), false},
      {"mcq with a blank prompt", with(mcq, [](BuilderGroup& g) { g.questions[0].prompt = "\t"; }), false},
      {"matching", matching, true},
      {"matching with one keyed option", with(matching, [](BuilderGroup& g) { g.options = "A|Alpha\nBeta"; }), false},
      {"gap with placeholders", gap, true},
      {"gap with one placeholder missing", with(gap, [](BuilderGroup& g) { g.intro = "Name: {{5}}"; }), false},
      {"gap kept as an image",
       with(gap,
            [](BuilderGroup& g) {
              // With neither prompts nor placeholders, the picture of the page shows where the
              // answers go. The last value is the region's tick: the next case has the same box
              // without it and is not ready.
              g.intro = "";
              g.visual = PageRegion{1, 0, 0, 50, 50, true};
            }),
       true},
      {"gap with an unchecked image",
       with(gap,
            [](BuilderGroup& g) {
              g.intro = "";
              g.visual = PageRegion{1, 0, 0, 50, 50, false};
            }),
       false},
      {"tf-ng", group("tf-ng", 1, 3), true},
      {"yn-ng with a blank prompt", with(group("yn-ng", 1, 3), [](BuilderGroup& g) { g.questions[2].prompt = ""; }),
       false},
      {"no questions", with(group("tf-ng", 1, 1), [](BuilderGroup& g) { g.questions.clear(); }), false},
      {"question 41", with(group("tf-ng", 39, 40), [](BuilderGroup& g) { g.questions[1].n = 41; }), false},
      {"question 2.5", with(group("tf-ng", 2, 2), [](BuilderGroup& g) { g.questions[0].n = 2.5; }), false},
      {"an unknown type", with(group("tf-ng", 1, 1), [](BuilderGroup& g) { g.type = "essay"; }), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(isGroupReady(c.group), c.ready);
  }
}

// Nothing is converted on reading: a pick of "2" is not taken for 2, nor an empty test number for
// null. The message gives the field's path with list places counted from 0, so listening[0] is
// part 1.
TEST(BookPdfReadiness, TheStateRefusesFieldsOfTheWrongKindByTheirPath) {
  struct Case {
    std::function<void(Json&)> change;
    std::string message;
  };
  const std::vector<Case> cases = {
      {[](Json& s) { s["listening"][0]["groups"][0]["pick"] = "2"; },
       "The state's listening[0].groups[0].pick must be a number."},
      {[](Json& s) { s["testNumber"] = ""; }, "The state's testNumber must be a number or null."},
      {[](Json& s) { s["reading"][1]["passageText"] = 3; }, "The state's reading[1].passageText must be text."},
      {[](Json& s) {
         // A region with nothing but its page is refused while reading. One whose x is null, as in
         // the box cases above, is read and only then found not checkable.
         s["writing"]["visual"] = Json{{"page", 1}};
       },
       "The state's writing.visual must be {page, x, y, width, height, confirmed} or null."},
      {[](Json& s) { s["reading"].erase(0); }, "The state's reading must hold 3 parts."},
      {[](Json& s) { s["audio"] = Json::array(); }, "The state's audio must be a list of four slots."},
      {[](Json& s) { s["module"] = "Academic Plus"; },
       R"(The state's module must be "Academic" or "General Training".)"},
      {[](Json& s) { s["answers"]["reading"]["1"] = 1; }, "The state's answers.reading must be an object of texts."},
  };
  for (const Case& c : cases) {
    Json state = readyBookState();
    c.change(state);
    Result<BookPdfState> read = bookPdfStateFromJson(state);
    ASSERT_FALSE(read.ok()) << c.message;
    EXPECT_EQ(read.failure().message, c.message);
  }
  // A field left out is accepted where a field of the wrong kind is not, so even an empty object
  // can be read.
  EXPECT_TRUE(bookPdfStateFromJson(Json::object()).ok());
}

std::vector<double> numbers(const std::vector<BuilderQuestion>& questions) {
  std::vector<double> out;
  for (const BuilderQuestion& q : questions) out.push_back(q.n);
  return out;
}

// An edit builds the list anew between its two ends and carries over the questions whose numbers
// remain. On an empty list one edit sets both ends, so a first of 5 gives question 5 alone, and a
// last of 10 then extends it to 5 to 10.
TEST(QuestionRange, FirstAndLastEditsKeepTheOtherEndAndThePromptsAlreadyTyped) {
  std::vector<BuilderQuestion> none;
  std::vector<BuilderQuestion> five = editQuestionRange(none, RangeEdge::First, Json(5));
  EXPECT_EQ(numbers(five), std::vector<double>({5}));
  std::vector<BuilderQuestion> fiveToTen = editQuestionRange(five, RangeEdge::Last, Json(10));
  EXPECT_EQ(numbers(fiveToTen), std::vector<double>({5, 6, 7, 8, 9, 10}));
  // A first of 12 would pass the last, 10. The edit is dropped, and the other end is not pushed
  // along.
  EXPECT_EQ(numbers(editQuestionRange(fiveToTen, RangeEdge::First, Json(12))), numbers(fiveToTen));
  EXPECT_EQ(numbers(editQuestionRange(none, RangeEdge::Last, Json(40))), std::vector<double>({40}));

  // Index 2 holds question 7, as the list starts at 5.
  fiveToTen[2].prompt = "Seven";
  fiveToTen[2].options = "A\nB";
  // Narrowing to 6 to 9 drops questions 5 and 10. Question 7 moves from index 2 to index 1, and
  // its prompt and options must move with it, matched by number and not by place.
  std::vector<BuilderQuestion> sixToNine =
      editQuestionRange(editQuestionRange(fiveToTen, RangeEdge::First, Json(6)), RangeEdge::Last, Json(9));
  EXPECT_EQ(numbers(sixToNine), std::vector<double>({6, 7, 8, 9}));
  EXPECT_EQ(sixToNine[1].prompt, "Seven");
  EXPECT_EQ(sixToNine[1].options, "A\nB");
  EXPECT_EQ(sixToNine[0].prompt, "");

  // Only whole numbers from 1 to 40 count as an edit, and the text "7" is not read as a number.
  // Any other value leaves a filled list as it was and an empty list empty.
  for (const Json& ignored : {Json(0), Json(41), Json(5.5), Json("7"), Json(nullptr), Json(-3)}) {
    SCOPED_TRACE(ignored.dump());
    EXPECT_EQ(numbers(editQuestionRange(fiveToTen, RangeEdge::Last, ignored)), numbers(fiveToTen));
    EXPECT_TRUE(editQuestionRange(none, RangeEdge::First, ignored).empty());
  }
  // The same rule at the other end: 4 lies before the first question, 5, so the list stays.
  EXPECT_EQ(numbers(editQuestionRange(fiveToTen, RangeEdge::Last, Json(4))), numbers(fiveToTen));
}

TEST(AudioSlots, FilesGoToTheirNamedPartOrTheFirstEmptySlotUntilNoneIsLeft) {
  struct Case {
    // Index 0 here is slot 1: the results count slots from 1, one result per name, with nothing
    // for a file that finds no slot.
    std::array<bool, 4> filled;
    std::vector<std::string> names;
    std::vector<std::optional<int>> slots;
  };
  // Files are placed in the order given. In the first case "Section 3" takes 3 and "part1" takes
  // 1, then "intro" gets 2, "x" gets 4 and "y" nothing. A named slot that is taken sends the file
  // to the first empty one, so in the fourth case "a.mp3" has slot 4 before "part4.mp3" comes.
  // "part5" and "partition3" name no slot and are placed like any other file.
  const Case cases[] = {
      {{false, false, false, false},
       {"Section 3.mp3", "part1.m4a", "intro.mp3", "x.mp3", "y.mp3"},
       {3, 1, 2, 4, std::nullopt}},
      {{false, true, false, false}, {"part2.mp3"}, {1}},
      {{false, false, false, false}, {"PART-4.wav", "section_2.mp3", "Part 1 (fast).mp3", "part5.mp3"}, {4, 2, 1, 3}},
      {{true, true, true, false}, {"a.mp3", "part4.mp3"}, {4, std::nullopt}},
      {{true, true, true, true}, {"part1.mp3"}, {std::nullopt}},
      {{false, false, false, false}, {"partition3.mp3", "sections.mp3"}, {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names.front());
    EXPECT_EQ(placeAudioFiles(c.filled, c.names), c.slots);
  }
}

TEST(BuilderConversion, EachGroupTakesThePapersShapeForItsType) {
  Json parts = Json::array();
  Json multi = builderGroup("mcq-multi", 21, 22);
  multi["prompt"] = "Which TWO?";
  // Options are trimmed and empty lines dropped, so these four lines become three options.
  multi["options"] = " A one \n\nB two\nC three";
  multi["pick"] = 2;
  Json matching = builderGroup("matching", 23, 24);
  // Only the first bar separates key from text: "B|Beta|gamma" has the key B and the text
  // "Beta|gamma". A line without a bar is all key, so C gets an empty text.
  matching["options"] = "A | Alpha \nB|Beta|gamma\nC\n";
  Json mcq = builderGroup("mcq", 25, 25);
  // The line of blanks, which readiness counts as an option, is dropped here, and "B no " loses
  // its last blank.
  mcq["questions"][0]["options"] = "A yes\n  \nB no ";
  Json gap = builderGroup("gap", 26, 27);
  // A gap group's intro turns into the lines of its body, while the intro of the tf-ng group below
  // stays an intro and that group gets no body. The emptied instructions must leave no field
  // behind in the converted group.
  gap["intro"] = "Name: {{26}}\nDate: {{27}}";
  gap["instructions"] = "";
  gap["questionType"] = "note completion";
  gap["visual"] = bookRegion(1);
  Json tf = builderGroup("tf-ng", 28, 28);
  tf["intro"] = "Read the text.";
  Json passage = testing::builderPart("1", Json::array({multi, matching, mcq, gap, tf}));
  passage["passageVisual"] = bookRegion(1, 0, 0, 100, 50);
  Json titled = testing::builderPart("1", Json::array({builderGroup("tf-ng", 29, 29)}), "Text of two.");
  titled["passageTitle"] = "Bees";
  Json state{{"listening", Json::array({passage, passage, passage, passage})},
             {"reading", Json::array({passage, titled, titled})}};
  BookPdfState read = bookPdfStateFromJson(state).value();
  std::vector<PageRegion> cropped;
  // The name returned carries the count of calls so far, so it shows the order in which regions
  // are asked for: the passage's own first, as crop-1, then the gap group's, as crop-2.
  RegionImage imageFor = [&](const PageRegion& region) -> Result<std::string> {
    cropped.push_back(region);
    return "asset:crop-" + std::to_string(cropped.size());
  };
  Json converted = paperParts(read.reading, true, imageFor).value();
  ASSERT_EQ(converted.size(), 3u);
  // Part numbers come from the place in the list, counted from 1; the second and third parts are
  // the same value and still get numbers of their own.
  EXPECT_EQ(converted[0]["part"], 1);
  EXPECT_EQ(converted[2]["part"], 3);
  // A passage known only by its region gets a title from its part number and a line that points to
  // the image. The next one has a title and text of its own, and no image fields.
  EXPECT_EQ(converted[0]["passage"], Json({{"title", "Passage 1"},
                                           {"paragraphs", Json::array({{{"text", "See original page image."}}})},
                                           {"image", "asset:crop-1"},
                                           {"imageAlt", "Original PDF passage"}}));
  EXPECT_EQ(converted[1]["passage"],
            Json({{"title", "Bees"}, {"paragraphs", Json::array({{{"text", "Text of two."}}})}}));
  const Json& groups = converted[0]["groups"];
  // The picks share one prompt, so the group is saved with the range 21 to 22 in place of a list
  // of questions.
  EXPECT_EQ(groups[0], Json({{"type", "mcq-multi"},
                             {"instructions", "Answer the questions."},
                             {"prompt", "Which TWO?"},
                             {"options", {"A one", "B two", "C three"}},
                             {"pick", 2},
                             {"range", {21, 22}}}));
  EXPECT_EQ(groups[1]["options"], Json::array({{{"key", "A"}, {"text", "Alpha"}},
                                               {{"key", "B"}, {"text", "Beta|gamma"}},
                                               {{"key", "C"}, {"text", ""}}}));
  EXPECT_EQ(groups[1]["questions"][0], Json({{"n", 23}, {"prompt", "Question 23"}}));
  EXPECT_FALSE(groups[1].contains("questionType"));
  EXPECT_EQ(groups[2]["questions"][0]["options"], Json::array({"A yes", "B no"}));
  EXPECT_EQ(groups[3],
            Json({{"type", "gap"},
                  {"questionType", "note completion"},
                  {"body", {{"kind", "text"}, {"lines", {"Name: {{26}}", "Date: {{27}}"}}}},
                  {"image", "asset:crop-2"},
                  {"imageAlt", "Original PDF question layout"},
                  {"questions", {{{"n", 26}, {"prompt", "Question 26"}}, {{"n", 27}, {"prompt", "Question 27"}}}}}));
  EXPECT_EQ(groups[4]["intro"], "Read the text.");
  EXPECT_FALSE(groups[4].contains("body"));
  EXPECT_FALSE(converted[0]["groups"][0].contains("questions"));

  // These parts carry a passage region too, but with the flag false no passage is written for
  // them.
  Json listening = paperParts(read.listening, false, imageFor).value();
  EXPECT_EQ(listening.size(), 4u);
  EXPECT_FALSE(listening[0].contains("passage"));

  // One failed crop must end the whole conversion, with the message of the crop passed on
  // unchanged and no half-made parts returned.
  RegionImage failing = [](const PageRegion& region) -> Result<std::string> {
    return Failure::error("Invalid crop on PDF page " + std::to_string(region.page) + ".");
  };
  Result<Json> refused = paperParts(read.reading, true, failing);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.failure().message, "Invalid crop on PDF page 1.");
}

TEST(BookPdfPackage, AnswersAreSavedAsListsOfAlternativesAndTheSpeakingLinesTrimmed) {
  Json state = readyBookState();
  // Several alternatives are saved as a list and a single one as plain text, so whoever reads the
  // key has to accept both forms.
  state["answers"]["listening"]["5"] = "colour | color";
  state["answers"]["reading"]["5"] = "colour";
  state["book"] = " Book 5 ";
  BookPdfState read = bookPdfStateFromJson(state).value();
  RegionImage imageFor = [](const PageRegion&) -> Result<std::string> { return std::string("asset:chart"); };
  Json package = bookPdfPackage(read, {"asset:a1", "asset:a2", "asset:a3", "asset:a4"}, imageFor).value();
  const Json& sections = package["sections"];
  EXPECT_EQ(sections["listening"]["key"]["answers"]["5"], Json::array({"colour", "color"}));
  EXPECT_EQ(sections["reading"]["key"]["answers"]["5"], "colour");
  EXPECT_EQ(package["book"], "Book 5");
  EXPECT_EQ(package["title"], "Book 5 \u2014 Test 1");
  EXPECT_EQ(package["test"], 1);
  // The book is joined to this title as typed, with its blank in front and a second blank before
  // "Test", whereas the package's own book and title are trimmed.
  EXPECT_EQ(sections["listening"]["paper"]["title"], " Book 5  Test 1 Listening");
  EXPECT_EQ(sections["listening"]["paper"]["durationSeconds"], 2040);
  EXPECT_EQ(sections["reading"]["paper"]["durationSeconds"], 3600);
  // The addresses are matched to parts by their order in the list handed over: the fourth, at
  // index 3, belongs to part 4.
  EXPECT_EQ(sections["listening"]["paper"]["audio"][3], Json({{"part", 4}, {"url", "asset:a4"}}));
  EXPECT_EQ(sections["writing"]["tasks"][0],
            Json({{"prompt", "Summarise the chart."}, {"image", "asset:chart"}, {"minWords", 150}}));
  EXPECT_EQ(sections["writing"]["tasks"][1], Json({{"prompt", "Discuss both views."}, {"minWords", 250}}));
  EXPECT_EQ(sections["speaking"]["part1"], Json::array({"Where do you live?", "Do you work?"}));
  EXPECT_EQ(sections["speaking"]["cueCard"], "Describe a trip.");
}

// Either match is enough: the id alone, whatever the book, or book, test number and module
// together. Books are compared without regard to case or outer blanks but as whole names, so "
// BOOK 5" is a duplicate of "Book 5" and "Book 50" is not.
TEST(BookPdfPackage, ADuplicateIsTheSameIdOrTheSameBookTestAndModule) {
  Json library = Json::array({{{"id", "stored-1"}, {"book", "Book 5"}, {"test", 1}, {"module", "Academic"}}});
  struct Case {
    std::string book;
    double test;
    std::string module;
    std::string id;
    bool duplicate;
  };
  const Case cases[] = {
      {"book 5 ", 1, "Academic", "new", true},         {"  BOOK 5", 1, "Academic", "new", true},
      {"Book 5", 1, "General Training", "new", false}, {"Book 5", 2, "Academic", "new", false},
      {"Book 50", 1, "Academic", "new", false},        {"Another", 3, "Academic", "stored-1", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.book + " " + c.module + " " + c.id);
    BookPdfState state;
    state.book = c.book;
    state.testNumber = c.test;
    state.module = c.module;
    state.packageId = c.id;
    Result<Unit> checked = checkNotInLibrary(library, state);
    EXPECT_EQ(!checked.ok(), c.duplicate);
    if (!checked.ok())
      EXPECT_EQ(checked.failure().message, "This book, test number and module already exist in Library.");
  }
}

}  // namespace
}  // namespace tavrin::import
