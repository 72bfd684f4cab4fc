/*
 * Checks fields of stored JSON one rule at a time and collects where they break. Each rule looks
 * its field up with field and, when it is missing or wrong, adds the path made by join;
 * storedDataInvalid then turns the collected paths into one failure.
 */
#include "core/store/stored_faults.hpp"

#include <algorithm>
#include <cmath>

namespace tavrin::store {

// The pointer leads into object, so it is good only while object lives unchanged.
const Json* field(const Json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

// Whole numbers count too, as they are read as double; a number written as a string does not.
bool isFiniteNumber(const Json& value) { return value.is_number() && std::isfinite(value.get<double>()); }

// An empty side adds no dot: "test" and "parts" give "test.parts", while an empty parent gives
// just "parts".
std::string StoredFaults::join(std::string_view parent, std::string_view key) {
  if (parent.empty()) return std::string(key);
  if (key.empty()) return std::string(parent);
  return std::string(parent) + "." + std::string(key);
}

std::string StoredFaults::join(std::string_view parent, std::size_t index) {
  return join(parent, std::to_string(index));
}

void StoredFaults::add(std::string location) {
  if (location.empty()) location = "(root)";
  if (std::find(locations_.begin(), locations_.end(), location) == locations_.end())
    locations_.push_back(std::move(location));
}

std::string StoredFaults::joined() const {
  std::string out;
  for (const std::string& location : locations_) {
    if (!out.empty()) out += ", ";
    out += location;
  }
  return out;
}

bool StoredFaults::text(const Json& object, std::string_view key, std::string_view parent, bool nonEmpty) {
  const Json* value = field(object, key);
  // The type test comes first because get_ref needs a value that is a string.
  bool holds = value && value->is_string() && !(nonEmpty && value->get_ref<const std::string&>().empty());
  if (!holds) add(join(parent, key));
  return holds;
}

bool StoredFaults::finiteNumber(const Json& object, std::string_view key, std::string_view parent) {
  const Json* value = field(object, key);
  bool holds = value && isFiniteNumber(*value);
  if (!holds) add(join(parent, key));
  return holds;
}

bool StoredFaults::boolean(const Json& object, std::string_view key, std::string_view parent) {
  const Json* value = field(object, key);
  bool holds = value && value->is_boolean();
  if (!holds) add(join(parent, key));
  return holds;
}

bool StoredFaults::oneOf(const Json& object, std::string_view key, std::string_view parent,
                         std::initializer_list<std::string_view> allowed) {
  const Json* value = field(object, key);
  bool holds = value && value->is_string() &&
               std::find(allowed.begin(), allowed.end(), value->get_ref<const std::string&>()) != allowed.end();
  if (!holds) add(join(parent, key));
  return holds;
}

Failure storedDataInvalid(const StoredFaults& faults) { return Failure::error(kStoredDataInvalid + faults.joined()); }

}  // namespace tavrin::store
