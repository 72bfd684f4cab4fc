#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/import/book_pdf_state.hpp"

namespace tavrin::import {

// The question builder's rules for one section, Listening or Reading.
struct BuilderSection {
  std::string_view title;  // "Listening" or "Reading"
  bool reading = false;
  // The fixed question range of each part, first and last.
  std::vector<std::array<int, 2>> ranges;
};

const BuilderSection& listeningSection();
const BuilderSection& readingSection();

// The pages a part may use: its source pages that are also its section's.
// `alert` is "Only pages assigned to <section> can be used here." when its
// source pages are typed but fail to parse or hold a page of another role.
struct PartPages {
  std::vector<std::int64_t> usable;
  std::optional<std::string> alert;
};
PartPages partPages(const BuilderPart& part, const BuilderSection& section,
                    const std::vector<std::int64_t>& sectionPages, std::int64_t pageCount);

// A group is ready for its paper: questions numbered 1 to 40, a valid
// region if it has one, and what its type needs.
bool isGroupReady(const BuilderGroup& group);

// Whether the part's own confirmation may be given.
bool isPartConfirmable(const BuilderPart& part, const BuilderSection& section, const PartPages& pages);

// Every part's source pages parse, are not empty and are all the section's,
// and every region of the part lies on one of them and is valid.
bool passesPageRule(const std::vector<BuilderPart>& parts, const std::vector<std::int64_t>& sectionPages,
                    std::int64_t pageCount);
// Each part's question numbers, over all its groups and sorted, are exactly
// its fixed range, without gap or repeat.
bool passesNumberingRule(const std::vector<BuilderPart>& parts, const BuilderSection& section);

// The section's builder is ready (audio, for Listening, is checked apart).
bool isBuilderReady(const std::vector<BuilderPart>& parts, const BuilderSection& section, bool rangesConfirmed,
                    const std::vector<std::int64_t>& sectionPages, std::int64_t pageCount);

// Questions over all groups of all parts.
std::size_t questionCount(const std::vector<BuilderPart>& parts);

}  // namespace tavrin::import
