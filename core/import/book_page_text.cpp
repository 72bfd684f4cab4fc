/*
 * Reads chosen PDF pages into text and turns that text into what the import panel shows.
 * bookPageTexts produces the pages, which sourceText joins for display and addRoleFindings
 * searches according to the role. For answer pages the candidates found are also condensed by
 * answerSources into one line per question.
 */
#include "core/import/book_page_text.hpp"

#include <algorithm>
#include <climits>

namespace tavrin::import {

Result<BookPageTexts> bookPageTexts(const PdfDocument& document, const std::vector<std::int64_t>& pages) {
  BookPageTexts read;
  read.pages.reserve(pages.size());
  for (std::int64_t page : pages) {
    if (page < 1 || page > document.pageCount())
      return Failure::error("The PDF has no page " + std::to_string(page) + ".");
    // Past the check above, the page can fail only as one the reader cannot open.
    Result<std::string> text = document.pageText(static_cast<int>(page));
    if (!text.ok()) read.unreadPages.push_back(page);
    // An unread page is still added, so `pages` matches the request entry for entry.
    read.pages.push_back({page, text.ok() ? std::move(text.value()) : std::string()});
  }
  return read;
}

std::string sourceText(const BookPageTexts& read) {
  std::string text;
  for (const PageText& page : read.pages) {
    // The heading makes the text non-empty from the first page on, so even a page without text is
    // set apart from the next.
    if (!text.empty()) text += "\n\n";
    bool unread = std::find(read.unreadPages.begin(), read.unreadPages.end(), page.page) != read.unreadPages.end();
    text += "PDF page " + std::to_string(page.page) + (unread ? " (could not be read)" : "") + "\n" + page.text;
  }
  return text;
}

void addRoleFindings(Json& answer, std::string_view role, const std::vector<PageText>& pages) {
  if (role == "answers") {
    std::vector<AnswerCandidate> candidates = findAnswerCandidates(pages);
    answer["answerCandidates"] = toJson(candidates);
    answer["answerSources"] = answerSources(candidates);
  } else if (role == "listening" || role == "reading") {
    answer["numberCandidates"] = toJson(findNumberCandidates(pages));
    answer["layoutHints"] = toJson(findLayoutHints(pages));
  }
}

Json answerSources(const std::vector<AnswerCandidate>& candidates) {
  Json lines = Json::array();
  for (int n = 1; n <= 40; ++n) {
    std::vector<std::int64_t> pages;
    const AnswerCandidate* only = nullptr;
    int found = 0;
    for (const AnswerCandidate& candidate : candidates) {
      if (candidate.n != n) continue;
      ++found;
      // Holds the last match, which is the sole one whenever it is used below, as that needs
      // `found` to be 1.
      only = &candidate;
      // Only the page list drops repeats, not the count: two candidates on page 40 give "p40", no
      // suggestion and `multiple` true.
      if (std::find(pages.begin(), pages.end(), candidate.page) == pages.end()) pages.push_back(candidate.page);
    }
    std::string source;
    for (std::int64_t page : pages) source += (source.empty() ? "p" : ", p") + std::to_string(page);
    Json line = Json::object();
    line["n"] = n;
    line["source"] = source.empty() ? "Needs review" : source;
    line["suggestion"] = found == 1 ? Json(only->value) : Json(nullptr);
    line["multiple"] = found > 1;
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace tavrin::import
