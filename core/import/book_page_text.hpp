#pragma once

#include <string>
#include <vector>

#include "core/common/json.hpp"
#include "core/common/result.hpp"
#include "core/import/page_findings.hpp"
#include "core/import/pdf_text.hpp"

namespace tavrin::import {

// The text of the pages a role was given, in the order asked, each in the
// PDF's content order; fails on the first page the PDF lacks or cannot read.
Result<std::vector<PageText>> bookPageTexts(const PdfDocument& document, const std::vector<std::int64_t>& pages);

// What the panel's "Extracted PDF text" shows: each page as "PDF page n",
// a line break and its text, pages separated by an empty line.
std::string sourceText(const std::vector<PageText>& pages);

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
