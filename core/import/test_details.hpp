#pragma once

#include <string>
#include <string_view>

#include "core/common/json.hpp"

namespace tavrin::import {

// The details a whole-test import asks for beside its files. `test` is kept
// as typed (any finite number): package validation says what it must be.
struct TestDetails {
  std::string book = "My local papers";
  double test = 1;
  std::string title = "Imported test";
  std::string module = "Academic";
};

// The details a complete package file carries: book and title where they
// are text, test where it is a number, each else its default, and module
// "General Training" only when it says exactly so.
TestDetails detailsOfPackage(const Json& package);

// The package with the details written over its own book, test, title and
// module.
void writeDetails(Json& package, const TestDetails& details);

// A prepared package text with new details written into it. Text that is
// not a JSON object is answered unchanged: the user is editing it, and only
// the details change.
std::string withDetails(std::string_view packageText, const TestDetails& details);

Json toJson(const TestDetails& details);

}  // namespace tavrin::import
