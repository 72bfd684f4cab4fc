/*
 * Reads which normalisation steps a key allows and applies them to a text, so that key and
 * candidate answers can be compared in the same form.
 */
#include "core/objective/normalise_answer.hpp"

#include "core/common/text.hpp"

namespace tavrin::objective {

namespace {

// Only a literal false switches a step off; a missing flag, null, 0 or the text "false" leaves it
// on.
bool switchedOff(const Json& object, const char* flag) {
  auto it = object.find(flag);
  return it != object.end() && it->is_boolean() && !it->get<bool>();
}

}  // namespace

Normalization Normalization::fromKey(const Json& key) {
  Normalization normalization;
  auto it = key.find("normalization");
  if (it == key.end() || !it->is_object()) return normalization;
  normalization.trimWhitespace = !switchedOff(*it, "trimWhitespace");
  normalization.caseInsensitive = !switchedOff(*it, "caseInsensitive");
  return normalization;
}

std::string normaliseAnswer(std::string_view text, const Normalization& normalization) {
  std::string out = normalization.trimWhitespace ? text::collapseSpace(text) : std::string(text);
  if (normalization.caseInsensitive) out = text::toLower(out);
  return out;
}

}  // namespace tavrin::objective
