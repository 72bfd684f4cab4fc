#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/common/json.hpp"

namespace tavrin::productive {

// The failing fields of a stored value, each as its path of keys and list
// indexes joined with "." (essays.1, paper.tasks.0.prompt), in the order the
// rules are checked.
class FaultPaths {
 public:
  static std::string join(std::string_view parent, std::string_view key);
  static std::string join(std::string_view parent, size_t index);

  void add(std::string path) { paths_.push_back(std::move(path)); }
  bool empty() const { return paths_.empty(); }
  const std::vector<std::string>& paths() const { return paths_; }
  std::string joined() const;

  // Each check records the field's path when the rule fails and tells whether it held.
  bool string(const Json& object, std::string_view key, std::string_view parent, bool nonEmpty = false);
  bool number(const Json& object, std::string_view key, std::string_view parent);
  bool boolean(const Json& object, std::string_view key, std::string_view parent);
  bool oneOf(const Json& object, std::string_view key, std::string_view parent, std::initializer_list<std::string_view> allowed);

 private:
  std::vector<std::string> paths_;
};

// A field of an object, or nullptr when the value is no object or lacks it.
const Json* field(const Json& object, std::string_view key);

}  // namespace tavrin::productive
