#include "core/content/paper_type_check.hpp"

#include <string>

namespace tavrin::content {

namespace {

// "listening" is the Listening page: the section's name as the screens write it.
std::string sectionName(std::string_view type) {
  std::string name(type);
  if (!name.empty() && name.front() >= 'a' && name.front() <= 'z') {
    name.front() = static_cast<char>(name.front() - 'a' + 'A');
  }
  return name;
}

}  // namespace

std::vector<LintIssue> checkPaperType(const Json& paper, std::string_view type) {
  const std::string& paperType = paper.at("type").get_ref<const std::string&>();
  if (paperType == type) return {};
  return {LintIssue::error("This file is a \"" + paperType + "\" test, but you opened the " + sectionName(type) +
                           " page. Go back and pick " + paperType + ".")};
}

}  // namespace tavrin::content
