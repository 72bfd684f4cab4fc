/*
 * Moves the book, test, title and module between package JSON and TestDetails. Reading tolerates
 * bad members by keeping defaults, while writing replaces all four and leaves the rest of the
 * package alone.
 */
#include "core/import/test_details.hpp"

#include <cmath>

#include "core/common/json_reader.hpp"
#include "core/import/package_text.hpp"

namespace tavrin::import {

namespace {

// A member of another type counts as absent, so a numeric title keeps the fallback instead of
// failing.
std::string textOr(const Json& package, const char* field, const std::string& fallback) {
  auto member = package.find(field);
  return member != package.end() && member->is_string() ? member->get<std::string>() : fallback;
}

// A whole number is written as one, as the page's own numbers are.
Json numberJson(double value) {
  // 3.0 becomes 3 and 2.5 stays as it is. Below 2^53 the cast to a 64-bit integer is exact; the
  // bound also keeps infinity away from the cast.
  if (std::trunc(value) == value && std::fabs(value) < 9007199254740992.0)
    return Json(static_cast<std::int64_t>(value));
  return Json(value);
}

}  // namespace

TestDetails detailsOfPackage(const Json& package) {
  TestDetails details;
  if (!package.is_object()) return details;
  details.book = textOr(package, "book", details.book);
  details.title = textOr(package, "title", details.title);
  if (auto test = package.find("test"); test != package.end() && test->is_number()) details.test = test->get<double>();
  if (textOr(package, "module", "") == "General Training") details.module = "General Training";
  return details;
}

void writeDetails(Json& package, const TestDetails& details) {
  package["book"] = details.book;
  package["test"] = numberJson(details.test);
  package["title"] = details.title;
  package["module"] = details.module;
}

std::string withDetails(std::string_view packageText, const TestDetails& details) {
  Result<Json> package = readJson(packageText);
  // The parse result is tested first, since a failed one has no value to look into.
  if (!package.ok() || !package.value().is_object()) return std::string(packageText);
  writeDetails(package.value(), details);
  return import::packageText(package.value());
}

Json toJson(const TestDetails& details) {
  return Json{
      {"book", details.book}, {"test", numberJson(details.test)}, {"title", details.title}, {"module", details.module}};
}

}  // namespace tavrin::import
