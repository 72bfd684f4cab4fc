/*
 * Sorts test packages onto shelves by book title and returns the shelves as JSON. Each title is
 * turned into a book number, with 0 for whatever falls outside the series; pointers to the
 * packages gather in a map under that number, are sorted within it, and the packages are copied
 * out at the end. The pointers refer into the caller's array, so it must stay unchanged until the
 * result is built.
 */
#include "core/library/book_groups.hpp"

#include <unicode/coll.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace tavrin::library {

namespace {

constexpr std::string_view kSeries = "quellmoor borvan ";
constexpr int kFirstBook = 4;
constexpr int kLastBook = 21;

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Only the title's letters are lowered, so kSeries must itself stay lower case to match.
bool startsWithSeries(std::string_view book) {
  if (book.size() < kSeries.size()) return false;
  for (std::size_t i = 0; i < kSeries.size(); ++i) {
    if (lower(book[i]) != kSeries[i]) return false;
  }
  return true;
}

// The collation of ordinary text comparison in the interface's language, so
// that ids such as "b-2" and "B-10" sort as a reader would put them.
class IdOrder {
 public:
  IdOrder() {
    UErrorCode status = U_ZERO_ERROR;
    collator_.reset(icu::Collator::createInstance(icu::Locale::getEnglish(), status));
    if (U_FAILURE(status)) collator_.reset();
  }

  // Falls back to byte order when no collator could be made or a comparison fails, so sorting can
  // go on.
  bool before(const std::string& a, const std::string& b) const {
    if (!collator_) return a < b;
    UErrorCode status = U_ZERO_ERROR;
    UCollationResult order = collator_->compareUTF8(a, b, status);
    if (U_FAILURE(status)) return a < b;
    return order == UCOL_LESS;
  }

 private:
  std::unique_ptr<icu::Collator> collator_;
};

// A missing or non-numeric number counts as 0, which puts the test ahead of those numbered from 1.
double testNumber(const Json& package) {
  auto it = package.find("test");
  return it != package.end() && it->is_number() ? it->get<double>() : 0;
}

std::string textField(const Json& package, const char* name) {
  auto it = package.find(name);
  return it != package.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

BookGroup bookGroupOf(std::string_view book) {
  if (startsWithSeries(book)) {
    std::string_view digits = book.substr(kSeries.size());
    bool allDigits =
        !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (allDigits) {
      // Leading zeros are allowed; anything longer than a few digits is far
      // beyond the series and must not overflow on the way.
      std::string_view significant = digits.substr(std::min(digits.find_first_not_of('0'), digits.size()));
      if (significant.size() <= 2) {
        // "007" leaves "7" and gives book 7. "000" has no other digit, so the clamped position
        // leaves nothing, the number stays 0 and the title falls through to the other group.
        int number = 0;
        for (char c : significant) number = number * 10 + (c - '0');
        if (number >= kFirstBook && number <= kLastBook) {
          std::string n = std::to_string(number);
          return {"book-" + n, "Quellmoor Borvan " + n, number};
        }
      }
    }
  }
  return {kOtherGroupKey, "Other tests", 0};
}

Json groupLibrary(const Json& packages) {
  // Books by number; "other" (number 0) is put last below.
  std::map<int, std::pair<BookGroup, std::vector<const Json*>>> groups;
  for (const Json& package : packages) {
    BookGroup group = bookGroupOf(textField(package, "book"));
    auto& entry = groups[group.number];
    entry.first = std::move(group);
    entry.second.push_back(&package);
  }
  IdOrder ids;
  auto describe = [&ids](std::pair<BookGroup, std::vector<const Json*>>& entry) {
    auto& tests = entry.second;
    // Numbers decide first, so test 2 precedes test 10; when number and id both tie, the input
    // order is kept.
    std::stable_sort(tests.begin(), tests.end(), [&ids](const Json* a, const Json* b) {
      double ta = testNumber(*a), tb = testNumber(*b);
      if (ta != tb) return ta < tb;
      return ids.before(textField(*a, "id"), textField(*b, "id"));
    });
    Json list = Json::array();
    for (const Json* test : tests) list.push_back(*test);
    return Json{{"key", entry.first.key}, {"label", entry.first.label}, {"tests", std::move(list)}};
  };
  Json out = Json::array();
  // The map walks its keys upward, so 0 would come first: keys 0, 4 and 12 must come out as 4, 12,
  // 0.
  for (auto& [number, entry] : groups) {
    if (number != 0) out.push_back(describe(entry));
  }
  if (auto other = groups.find(0); other != groups.end()) out.push_back(describe(other->second));
  return out;
}

}  // namespace tavrin::library
