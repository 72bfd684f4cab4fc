#include "core/import/docx_unread_parts.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <pugixml.hpp>

#include "core/import/docx_xml.hpp"
#include "core/import/zip_input.hpp"

namespace tavrin::import {

namespace {

// All these parts together may expand to this much; a document's notes and
// headers are a fraction of its body, and what lies beyond is left uncounted.
constexpr std::uint64_t kMaxOtherPartsBytes = 64 * 1'048'576ULL;
constexpr std::uint64_t kMaxRelationshipsBytes = 1'048'576ULL;

struct PartKind {
  std::string_view relationship;  // the end of the relationship type
  std::string_view usualName;     // the part's name beside the main part, "*" for a number
  std::string_view element;       // what is counted, or empty: the part itself when it holds text
  std::string_view singular;
  std::string_view plural;
};

constexpr std::array<PartKind, 5> kKinds = {{
    {"/footnotes", "footnotes.xml", "footnote", "footnote", "footnotes"},
    {"/endnotes", "endnotes.xml", "endnote", "endnote", "endnotes"},
    {"/header", "header*.xml", "", "header", "headers"},
    {"/footer", "footer*.xml", "", "footer", "footers"},
    {"/comments", "comments.xml", "comment", "comment", "comments"},
}};

bool endsWith(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

bool matchesUsualName(std::string_view name, std::string_view pattern) {
  std::size_t star = pattern.find('*');
  if (star == std::string_view::npos) return name == pattern;
  std::string_view head = pattern.substr(0, star);
  std::string_view tail = pattern.substr(star + 1);
  if (name.size() < head.size() + tail.size() || !name.starts_with(head) || !endsWith(name, tail)) return false;
  std::string_view number = name.substr(head.size(), name.size() - head.size() - tail.size());
  return std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A relationship's target as a part name: relative to the folder of the
// part that names it unless it starts with "/", with "." and ".." resolved.
std::string resolvedTarget(std::string_view folder, std::string_view target) {
  std::string joined =
      target.starts_with('/') ? std::string(target.substr(1)) : std::string(folder) + std::string(target);
  std::vector<std::string> segments;
  std::size_t start = 0;
  while (start <= joined.size()) {
    std::size_t slash = std::min(joined.find('/', start), joined.size());
    std::string segment = joined.substr(start, slash - start);
    if (segment == "..") {
      if (!segments.empty()) segments.pop_back();
    } else if (!segment.empty() && segment != ".") {
      segments.push_back(std::move(segment));
    }
    start = slash + 1;
  }
  std::string name;
  for (const std::string& segment : segments) name += (name.empty() ? "" : "/") + segment;
  return name;
}

class PartReader {
 public:
  explicit PartReader(ZipInput& archive) : archive_(archive) {}

  // The part parsed, or nothing when it is missing, too large or damaged.
  std::optional<pugi::xml_document> parse(std::string_view name, std::uint64_t limit) {
    const ZipEntry* entry = archive_.find(name);
    if (entry == nullptr || entry->unreadable || entry->declaredSize > limit) return std::nullopt;
    if (entry->declaredSize > kMaxOtherPartsBytes - spent_) return std::nullopt;
    spent_ += entry->declaredSize;
    Result<std::string> bytes = archive_.expand(*entry);
    if (!bytes.ok()) return std::nullopt;
    std::optional<pugi::xml_document> document(std::in_place);
    if (!document->load_buffer(bytes.value().data(), bytes.value().size())) return std::nullopt;
    return document;
  }

 private:
  ZipInput& archive_;
  std::uint64_t spent_ = 0;
};

// The parts of each kind, by the main part's relationships when it has
// them (and they can be read), else by their usual names.
std::array<std::vector<std::string>, kKinds.size()> partsOfEachKind(ZipInput& archive, PartReader& reader,
                                                                    std::string_view documentPart) {
  std::size_t slash = documentPart.rfind('/');
  std::string_view folder = slash == std::string_view::npos ? "" : documentPart.substr(0, slash + 1);
  std::string_view base = documentPart.substr(folder.size());
  std::string relationshipsName = std::string(folder) + "_rels/" + std::string(base) + ".rels";
  std::array<std::vector<std::string>, kKinds.size()> parts;
  auto add = [&](std::size_t kind, std::string name) {
    if (std::find(parts[kind].begin(), parts[kind].end(), name) == parts[kind].end()) {
      parts[kind].push_back(std::move(name));
    }
  };
  if (archive.find(relationshipsName) != nullptr) {
    std::optional<pugi::xml_document> relationships = reader.parse(relationshipsName, kMaxRelationshipsBytes);
    if (relationships) {
      for (const pugi::xml_node& relationship : relationships->document_element().children()) {
        if (xmlLocalName(relationship) != "Relationship") continue;
        if (std::string_view(relationship.attribute("TargetMode").value()) == "External") continue;
        std::string_view type = relationship.attribute("Type").value();
        std::string_view target = relationship.attribute("Target").value();
        for (std::size_t kind = 0; kind < kKinds.size(); ++kind) {
          if (endsWith(type, kKinds[kind].relationship) && !target.empty()) add(kind, resolvedTarget(folder, target));
        }
      }
      return parts;
    }
  }
  for (const ZipEntry& entry : archive.entries()) {
    if (!entry.name.starts_with(folder)) continue;
    std::string_view name = std::string_view(entry.name).substr(folder.size());
    for (std::size_t kind = 0; kind < kKinds.size(); ++kind) {
      if (matchesUsualName(name, kKinds[kind].usualName)) add(kind, entry.name);
    }
  }
  return parts;
}

// How many of the kind the part holds, or nothing when it cannot be read.
std::optional<std::size_t> countIn(PartReader& reader, const std::string& part, const PartKind& kind) {
  std::optional<pugi::xml_document> document = reader.parse(part, kMaxOtherPartsBytes);
  if (!document) return std::nullopt;
  pugi::xml_node root = document->document_element();
  if (kind.element.empty()) return holdsRunText(root) ? 1 : 0;
  std::size_t count = 0;
  for (const pugi::xml_node& child : root.children()) {
    if (xmlLocalName(child) != kind.element) continue;
    // Separators and continuation marks carry a type; the author's own notes none, or "normal".
    pugi::xml_attribute type = child.find_attribute([](const pugi::xml_attribute& a) {
      std::string_view name = a.name();
      return name == "type" || endsWith(name, ":type");
    });
    if (!type || std::string_view(type.value()) == "normal") ++count;
  }
  return count;
}

}  // namespace

std::vector<std::string> unreadPartMessages(ZipInput& archive, std::string_view documentPart) {
  PartReader reader(archive);
  std::array<std::vector<std::string>, kKinds.size()> parts = partsOfEachKind(archive, reader, documentPart);
  std::vector<std::string> messages;
  for (std::size_t k = 0; k < kKinds.size(); ++k) {
    const PartKind& kind = kKinds[k];
    std::size_t total = 0;
    bool unreadable = false;
    for (const std::string& part : parts[k]) {
      if (archive.find(part) == nullptr) continue;  // named but absent: nothing was lost
      std::optional<std::size_t> count = countIn(reader, part, kind);
      if (count) {
        total += *count;
      } else {
        unreadable = true;
      }
    }
    if (unreadable) {
      messages.push_back("The " + std::string(kind.plural) + " were not read.");
    } else if (total == 1) {
      messages.push_back("1 " + std::string(kind.singular) + " was not read.");
    } else if (total > 1) {
      messages.push_back(std::to_string(total) + " " + std::string(kind.plural) + " were not read.");
    }
  }
  return messages;
}

}  // namespace tavrin::import
