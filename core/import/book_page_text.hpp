#pragma once

#include <string>
#include <vector>

#include "core/common/json.hpp"
#include "core/common/result.hpp"
#include "core/import/page_findings.hpp"
#include "core/import/pdf_text.hpp"

namespace tavrin::import {

// The pages a role was given, read.
struct BookPageTexts {
  std::vector<PageText> pages;
  // Those the reader could not open, in the order asked; their text is "".
  std::vector<std::int64_t> unreadPages;
};

// The text of the pages a role was given, in the order asked, each in the
// PDF's content order; a page the reader cannot open gives "" rather than
// refusing the others. Fails on the first page the PDF lacks.
Result<BookPageTexts> bookPageTexts(const PdfDocument& document, const std::vector<std::int64_t>& pages);

// What the panel's "Extracted PDF text" shows: each page as "PDF page n"
// ("PDF page n (could not be read)" for one not read), a line break and its
// text, pages separated by an empty line.
std::string sourceText(const BookPageTexts& read);

// The findings a role's extraction refreshes, added to `answer`: answer
// candidates and their sources for "answers"; number candidates and layout
// hints for "listening" and "reading"; nothing for the other roles.
void addRoleFindings(Json& answer, std::string_view role, const std::vector<PageText>& pages);

// The answer grid's line per question number 1 to 40: the pages of the
// candidates with that number ("p40, p41", no repeats, or "Needs review"),
// the one candidate's value as a suggestion (null when none or several),
// and whether several were found. Candidates match by number alone, so
// Listening n and Reading n are offered the same suggestion.
Json answerSources(const std::vector<AnswerCandidate>& candidates);

}  // namespace tavrin::import
