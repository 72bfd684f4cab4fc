#pragma once

#include <string>
#include <vector>

#include "core/common/json.hpp"
#include "core/common/result.hpp"
#include "core/import/staged_file.hpp"
#include "core/import/test_details.hpp"
#include "core/store/time_source.hpp"

namespace tavrin::import {

// A whole test put together from its files: the package (not validated
// yet), the references of the media it attached (staged, waiting for the
// save), and what the user must check, in the order it was found.
struct AssembledTest {
  Json package;
  std::vector<std::string> stagedMedia;
  std::vector<std::string> warnings;
};

// Builds a new package (a fresh id every time) with `details` from the
// files: complete package files first, then the others in the order added.
// Their sections are merged; structured papers and keys win over extracted
// text, which is drafted only for a section nothing structured gave; keys
// go to their Reading or Listening section; media are attached last, audio
// to Listening parts, images to Writing tasks or to the first group of a
// part. The first file that cannot be placed fails the whole assembly with
// a message naming it.
Result<AssembledTest> assembleTestPackage(const std::vector<StagedFile>& files, const TestDetails& details,
                                          store::TimeSource& time);

}  // namespace tavrin::import
