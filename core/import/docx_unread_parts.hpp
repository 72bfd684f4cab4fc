#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tavrin::import {

class ZipInput;

// The text parts of a DOCX package beside its main body that the reader
// leaves out, one message for each kind present, in this order: footnotes,
// endnotes, headers, footers, comments ("12 footnotes were not read.",
// "1 header was not read."). The parts are the ones the main part's
// relationships name (else the usual names beside it). A note, endnote or
// comment counts when it is one the author wrote (separators are none); a
// header or footer counts when its part holds any text. A part that cannot
// be read or parsed makes its kind's message one without a number ("The
// footnotes were not read.").
std::vector<std::string> unreadPartMessages(ZipInput& archive, std::string_view documentPart);

}  // namespace tavrin::import
