#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/json.hpp"
#include "core/common/result.hpp"

namespace tavrin::store {

// The locations of the faults of a stored value (an objective or a work
// session), collected by the rules that check it. A location is the path of
// keys and list indexes joined with "." ("test.parts.0.groups", "essays.1");
// the whole value reads "(root)". Each location is kept once, in the order
// the rules found it. Both session stores collect with it, so that their
// refusal to load reads the same way.
class StoredFaults {
 public:
  static std::string join(std::string_view parent, std::string_view key);
  static std::string join(std::string_view parent, std::size_t index);

  // An empty location stands for the whole value.
  void add(std::string location);
  bool empty() const { return locations_.empty(); }
  const std::vector<std::string>& locations() const { return locations_; }
  // "a, b, c": the form both refusals list their locations in.
  std::string joined() const;

  // Each rule adds the field's location under `parent` when the field breaks
  // it, and tells whether it held; an absent field breaks every rule.
  bool text(const Json& object, std::string_view key, std::string_view parent = {}, bool nonEmpty = false);
  bool finiteNumber(const Json& object, std::string_view key, std::string_view parent = {});
  bool boolean(const Json& object, std::string_view key, std::string_view parent = {});
  bool oneOf(const Json& object, std::string_view key, std::string_view parent,
             std::initializer_list<std::string_view> allowed);

 private:
  std::vector<std::string> locations_;
};

// A field of an object, or nullptr when the value is no object or lacks it.
const Json* field(const Json& object, std::string_view key);
bool isFiniteNumber(const Json& value);

// The start of that refusal; the locations follow it.
inline constexpr const char* kStoredDataInvalid =
    "Stored exam data is invalid. Your local data has been kept. Close this window and restore a backup or contact "
    "support before starting another exam. ";

// The refusal that stops the application at start-up, listing every location:
// nothing stored is deleted or rewritten.
Failure storedDataInvalid(const StoredFaults& faults);

}  // namespace tavrin::store
