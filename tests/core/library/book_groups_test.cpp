// The library's shelf: which group a book belongs to, and the order of
// groups and of the tests inside them.
#include "core/library/book_groups.hpp"

#include <gtest/gtest.h>

namespace tavrin::library {
namespace {

// The title must match as a whole: an extra word, a leading space or a doubled space sends it to
// "other", while letter case is ignored. Key and label are built from the parsed number, not
// copied from the title, so "Quellmoor Borvan 09" gives "book-9" and "Quellmoor Borvan 9". A
// number too long for an integer must land in "other" too, neither throwing nor wrapping into the
// range.
TEST(BookGroups, NamesTheSeriesBooksFourToTwentyOneAndPutsEverythingElseInOther) {
  struct Case {
    const char* book;
    const char* key;
    const char* label;
  } cases[] = {
      {"Quellmoor Borvan 18", "book-18", "Quellmoor Borvan 18"},
      {"quellmoor borvan 18", "book-18", "Quellmoor Borvan 18"},
      {"QUELLMOOR BORVAN 4", "book-4", "Quellmoor Borvan 4"},
      {"Quellmoor Borvan 21", "book-21", "Quellmoor Borvan 21"},
      {"Quellmoor Borvan 09", "book-9", "Quellmoor Borvan 9"},
      {"Quellmoor Borvan 3", "other", "Other tests"},
      {"Quellmoor Borvan 22", "other", "Other tests"},
      {"Quellmoor Borvan 18 Academic", "other", "Other tests"},
      {" Quellmoor Borvan 18", "other", "Other tests"},
      {"Quellmoor  Borvan 18", "other", "Other tests"},
      {"Quellmoor Borvan ", "other", "Other tests"},
      {"Quellmoor Borvan -5", "other", "Other tests"},
      {"Quellmoor Borvan 99999999999999999999999", "other", "Other tests"},
      {"Quellmoor Borvan ١٨", "other", "Other tests"},  // digits of another script are not \d
      {"Book 5", "other", "Other tests"},
      {"", "other", "Other tests"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.book);
    BookGroup group = bookGroupOf(c.book);
    EXPECT_EQ(group.key, c.key);
    EXPECT_EQ(group.label, c.label);
  }
}

// A package with no more than the fields these tests group and sort by.
Json test(const std::string& id, const std::string& book, int number) {
  return {{"id", id}, {"book", book}, {"test", number}};
}

TEST(BookGroups, OrdersGroupsByBookNumberWithOtherLastAndTestsByNumberThenId) {
  Json packages = Json::array({
      test("z", "Book Extra", 1),
      test("b17-2", "Quellmoor Borvan 17", 2),
      test("b9", "Quellmoor Borvan 9", 1),
      test("b17-1b", "quellmoor borvan 17", 1),
      test("b11", "Quellmoor Borvan 11", 3),
      test("b17-1a", "Quellmoor Borvan 17", 1),
      test("a", "Another Book", 1),
  });
  // The input is shuffled so that no expected order can come from the input order.
  Json groups = groupLibrary(packages);
  std::vector<std::string> keys;
  for (const Json& group : groups) keys.push_back(group["key"]);
  // As text "book-11" would sort before "book-9", so this holds only if the numbers are compared.
  EXPECT_EQ(keys, (std::vector<std::string>{"book-9", "book-11", "book-17", "other"}));
  // The lower-case title of b17-1b joins the same group, and its tie with b17-1a on test number 1
  // is settled by id.
  std::vector<std::string> seventeen;
  for (const Json& t : groups[2]["tests"]) seventeen.push_back(t["id"]);
  EXPECT_EQ(seventeen, (std::vector<std::string>{"b17-1a", "b17-1b", "b17-2"}));
  // Two different titles share the one "other" group; both tests have number 1, so again the id
  // decides.
  std::vector<std::string> other;
  for (const Json& t : groups[3]["tests"]) other.push_back(t["id"]);
  EXPECT_EQ(other, (std::vector<std::string>{"a", "z"}));
  // An empty library gives no groups at all, not an empty "other".
  EXPECT_EQ(groupLibrary(Json::array()), Json::array());
}

TEST(BookGroups, BreaksTiesBetweenIdsAsAReaderWould) {
  // Byte order would put every capital first; readers put "apple" beside "Apple".
  Json packages =
      Json::array({test("banana", "B", 1), test("Apple", "B", 1), test("apple", "B", 1), test("Cherry", "B", 1)});
  // Book "B" is outside the series and each test has number 1, so there is one group, at index 0,
  // and the ids alone set its order.
  Json groups = groupLibrary(packages);
  std::vector<std::string> ids;
  for (const Json& t : groups[0]["tests"]) ids.push_back(t["id"]);
  // Case matters only between ids with the same letters, where the small letter goes first:
  // "apple", then "Apple".
  EXPECT_EQ(ids, (std::vector<std::string>{"apple", "Apple", "banana", "Cherry"}));
}

}  // namespace
}  // namespace tavrin::library
