/*
 * Field checks that both record a failure and return the outcome, so a caller can gather all the
 * paths it tests and still branch on one result. Each check looks its value up through field(),
 * where a missing key and a non-object parent both give nullptr and so fail the rule. The paths
 * are built by join() and kept in the order they were added.
 */
#include "core/productive/fault_paths.hpp"

#include <cmath>

namespace tavrin::productive {

const Json* field(const Json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

std::string FaultPaths::join(std::string_view parent, std::string_view key) {
  // No leading dot for a top-level field: "" with "essays" gives "essays", and that with index 1
  // gives "essays.1".
  if (parent.empty()) return std::string(key);
  return std::string(parent) + "." + std::string(key);
}

std::string FaultPaths::join(std::string_view parent, size_t index) { return join(parent, std::to_string(index)); }

std::string FaultPaths::joined() const {
  std::string out;
  for (const std::string& path : paths_) {
    if (!out.empty()) out += ", ";
    out += path;
  }
  return out;
}

bool FaultPaths::string(const Json& object, std::string_view key, std::string_view parent, bool nonEmpty) {
  const Json* value = field(object, key);
  // An empty string fails only when nonEmpty is set. The type test has to precede get_ref, which
  // throws on a value that is no string.
  bool holds = value && value->is_string() && !(nonEmpty && value->get_ref<const std::string&>().empty());
  if (!holds) add(join(parent, key));
  return holds;
}

bool FaultPaths::number(const Json& object, std::string_view key, std::string_view parent) {
  const Json* value = field(object, key);
  bool holds = value && value->is_number() && std::isfinite(value->get<double>());
  if (!holds) add(join(parent, key));
  return holds;
}

bool FaultPaths::boolean(const Json& object, std::string_view key, std::string_view parent) {
  const Json* value = field(object, key);
  bool holds = value && value->is_boolean();
  if (!holds) add(join(parent, key));
  return holds;
}

bool FaultPaths::oneOf(const Json& object, std::string_view key, std::string_view parent,
                       std::initializer_list<std::string_view> allowed) {
  const Json* value = field(object, key);
  bool holds = false;
  // A value that is no string leaves holds false, as does an empty allowed list.
  if (value && value->is_string())
    for (std::string_view candidate : allowed) holds = holds || value->get_ref<const std::string&>() == candidate;
  if (!holds) add(join(parent, key));
  return holds;
}

}  // namespace tavrin::productive
