#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/common/json.hpp"
#include "core/import/book_pdf_state.hpp"

namespace tavrin::import {

// Every role's assigned pages for the typed ranges; every role has none
// while the ranges fail to assign.
std::map<std::string, std::vector<std::int64_t>, std::less<>> assignedPages(const BookPdfState& state);

// The conditions of the four sections and the answers.
bool isListeningReady(const BookPdfState& state);
bool isReadingReady(const BookPdfState& state);
bool isWritingReady(const BookPdfState& state);
bool isSpeakingReady(const BookPdfState& state);
bool isAnswersReady(const BookPdfState& state);
// The audio conditions of Listening: confirmed, and every slot holding a
// non-empty file the player could read.
bool isAudioReady(const BookPdfState& state);

// The save button's own conditions: the book and a test number above 0,
// all five cards ready and the rights confirmed. The page adds that nothing
// is busy and that it has not just saved.
bool canSaveBookPdfTest(const BookPdfState& state);

// Everything the panel shows that a rule decides: assigned pages, every
// part's usable pages, alert and confirmability, every group's readiness
// and question range, the five status cards and whether it may save.
Json bookPdfReadiness(const BookPdfState& state);

}  // namespace tavrin::import
