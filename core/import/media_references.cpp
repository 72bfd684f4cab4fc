/*
 * Finds the places in a package that hold media references, and collects or rewrites the text
 * there. Both public functions run the same walk, forEachMediaPlace, with a different visitor: one
 * gathers distinct texts, the other assigns to the places in a copy. The order of the walk decides
 * the numbers media get in a bundle.
 */
#include "core/import/media_references.hpp"

#include <algorithm>

namespace tavrin::import {

namespace {

// The walk serves reading (const) and replacing (mutable) alike, so the one
// list of places cannot drift between export and import. Validation
// guarantees the shapes; a place that is absent or not text is skipped.
template <typename Value, typename Visit>
void visitText(Value& holder, const char* field, Visit& visit) {
  if (!holder.is_object()) return;
  auto place = holder.find(field);
  if (place != holder.end() && place->is_string()) visit(*place);
}

template <typename Value, typename Each>
void forEachIn(Value& holder, const char* field, Each each) {
  if (!holder.is_object()) return;
  auto list = holder.find(field);
  if (list == holder.end() || !list->is_array()) return;
  for (auto& element : *list) each(element);
}

template <typename Value, typename Visit>
void visitPaper(Value& paper, Visit& visit) {
  forEachIn(paper, "audio", [&](auto& entry) { visitText(entry, "url", visit); });
  forEachIn(paper, "parts", [&](auto& part) {
    // The key is checked first because at() throws when it is missing.
    if (part.is_object() && part.contains("passage")) visitText(part.at("passage"), "image", visit);
    forEachIn(part, "groups", [&](auto& group) { visitText(group, "image", visit); });
  });
}

template <typename Value, typename Visit>
void forEachMediaPlace(Value& package, Visit visit) {
  if (!package.is_object() || !package.contains("sections")) return;
  auto& sections = package.at("sections");
  if (!sections.is_object()) return;
  // Reading is visited before Listening whatever their order in the JSON; swapping them here would
  // renumber the media.
  for (const char* objective : {"reading", "listening"}) {
    auto section = sections.find(objective);
    if (section != sections.end() && section->is_object() && section->contains("paper"))
      visitPaper(section->at("paper"), visit);
  }
  auto writing = sections.find("writing");
  if (writing != sections.end()) forEachIn(*writing, "tasks", [&](auto& task) { visitText(task, "image", visit); });
}

}  // namespace

std::vector<std::string> mediaReferences(const Json& package) {
  std::vector<std::string> references;
  forEachMediaPlace(package, [&](const Json& reference) {
    const auto& text = reference.get_ref<const std::string&>();
    // The linear search keeps the order of first occurrence: a, b, a gives a, b, so b becomes
    // medium 1.
    if (std::find(references.begin(), references.end(), text) == references.end()) references.push_back(text);
  });
  return references;
}

Json replaceMediaReferences(const Json& package, const std::map<std::string, std::string>& replacement) {
  Json copy = package;
  forEachMediaPlace(copy, [&](Json& reference) {
    auto found = replacement.find(reference.get_ref<const std::string&>());
    // Each place is looked up once, so replacements do not chain: with a to b and b to c, an a
    // becomes b. A reference the map lacks stays as it is.
    if (found != replacement.end()) reference = found->second;
  });
  return copy;
}

}  // namespace tavrin::import
