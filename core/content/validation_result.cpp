/*
 * Writes an outcome as JSON, with `ok` deciding whether the value or the issues are included.
 */
#include "core/content/validation_result.hpp"

namespace tavrin::content {

Json toJson(const ValidationResult& result) {
  Json out = Json::object();
  out["ok"] = result.ok;
  if (result.ok) {
    out["value"] = result.value;
  } else {
    out["issues"] = toJson(result.issues);
  }
  return out;
}

}  // namespace tavrin::content
