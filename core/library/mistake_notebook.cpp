/*
 * Condenses the marked questions of objective history entries into two JSON lists, one per
 * repeated question and one per question type. Both functions collect their tallies in a vector,
 * with a map from key to index beside it, so the order of first meeting survives and the stable
 * sorts can fall back on it for ties. Nothing is stored between calls, and the entries are only
 * read.
 */
#include "core/library/mistake_notebook.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "core/library/question_type_name.hpp"

namespace tavrin::library {

namespace {

// Tally of one question across all its attempts. The pointers borrow from the caller's entries,
// and the two for the latest wrong attempt stay null until `wrong` is above 0.
struct MistakeItem {
  const HistoryItem* entry = nullptr;
  const MarkedQuestion* first = nullptr;
  // The latest wrong attempt's entry and question.
  const HistoryItem* lastWrongEntry = nullptr;
  const MarkedQuestion* lastWrong = nullptr;
  std::int64_t wrong = 0;
  std::int64_t attempts = 0;
};

struct TypeRate {
  std::string type;
  std::int64_t attempts = 0;
  std::int64_t wrong = 0;
};

}  // namespace

Json aggregateMistakes(const std::vector<const HistoryItem*>& entries) {
  std::vector<const HistoryItem*> oldestFirst;
  for (const HistoryItem* entry : entries) {
    if (entry->objective) oldestFirst.push_back(entry);
  }
  // Oldest first lets a later wrong attempt simply overwrite an earlier one below. Entries with
  // equal dates keep the caller's order.
  std::stable_sort(oldestFirst.begin(), oldestFirst.end(),
                   [](const HistoryItem* a, const HistoryItem* b) { return a->date < b->date; });

  std::vector<MistakeItem> items;
  std::unordered_map<std::string, std::size_t> byKey;
  for (const HistoryItem* entry : oldestFirst) {
    // Retaking the same section adds to the same tally: question 7 of Reading in package "x" has
    // the key "x:reading:7" every time.
    std::string prefix = entry->info.libraryId + ":" + entry->section + ":";
    for (const MarkedQuestion& question : entry->questions) {
      // `items.size()` is the index the new item is about to get; for a known key the map is left
      // unchanged. Indexes stay valid when the vector grows, which pointers into it would not.
      auto [found, created] = byKey.try_emplace(prefix + std::to_string(question.n), items.size());
      if (created) items.push_back(MistakeItem{entry, &question});
      MistakeItem& item = items[found->second];
      ++item.attempts;
      if (!question.correct) {
        ++item.wrong;
        item.lastWrongEntry = entry;
        item.lastWrong = &question;
      }
    }
  }

  // Pointers into `items` are sound from here on because nothing is added to it any more.
  std::vector<const MistakeItem*> wrongOnes;
  for (const MistakeItem& item : items) {
    if (item.wrong > 0) wrongOnes.push_back(&item);
  }
  std::stable_sort(wrongOnes.begin(), wrongOnes.end(),
                   [](const MistakeItem* a, const MistakeItem* b) { return a->wrong > b->wrong; });

  Json out = Json::array();
  for (const MistakeItem* item : wrongOnes) {
    // The type comes from the first attempt, the answers from the latest wrong one. Wrong, right,
    // wrong gives `wrong` 2 and `attempts` 3, with `given` from the third. `lastWrong` is set
    // because only items with a wrong answer got this far.
    out.push_back({{"book", item->entry->info.book},
                   {"test", item->entry->info.test},
                   {"type", item->first->type},
                   {"typeName", questionTypeName(item->first->type)},
                   {"section", item->entry->section},
                   {"n", item->first->n},
                   {"wrong", item->wrong},
                   {"attempts", item->attempts},
                   {"given", item->lastWrong->given},
                   {"expected", item->lastWrong->expected},
                   {"blank", item->lastWrong->blank},
                   {"entryId", item->lastWrongEntry->id}});
  }
  return out;
}

// Entries are taken in the order given, without sorting by date, as only totals count; that order
// settles ties.
Json questionTypeErrorRates(const std::vector<const HistoryItem*>& entries) {
  std::vector<TypeRate> rates;
  std::unordered_map<std::string, std::size_t> byType;
  for (const HistoryItem* entry : entries) {
    if (!entry->objective) continue;
    for (const MarkedQuestion& question : entry->questions) {
      auto [found, created] = byType.try_emplace(question.type, rates.size());
      if (created) rates.push_back(TypeRate{question.type});
      TypeRate& rate = rates[found->second];
      ++rate.attempts;
      if (!question.correct) ++rate.wrong;
    }
  }
  // Compared as wrong_a / attempts_a > wrong_b / attempts_b without
  // division, so equal rates written differently (1/2, 2/4) tie exactly.
  std::stable_sort(rates.begin(), rates.end(),
                   [](const TypeRate& a, const TypeRate& b) { return a.wrong * b.attempts > b.wrong * a.attempts; });

  Json out = Json::array();
  for (const TypeRate& rate : rates) {
    // A type is created only when a question is met, so `attempts` is at least 1 and the division
    // is defined. Halves round up: 1 wrong of 8 is 12.5 and shows as 13.
    out.push_back(
        {{"type", rate.type},
         {"typeName", questionTypeName(rate.type)},
         {"attempts", rate.attempts},
         {"wrong", rate.wrong},
         {"percent", std::llround(100.0 * static_cast<double>(rate.wrong) / static_cast<double>(rate.attempts))}});
  }
  return out;
}

}  // namespace tavrin::library
