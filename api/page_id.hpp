#pragma once

#include <string>
#include <string_view>

#include "api/arguments.hpp"
#include "core/common/result.hpp"

namespace tavrin::api {

// The id of a browser tab or of one page, made by the page (a random UUID).
// Anything that is not short text is a fault of the caller, not a name to
// hold the page lock under.
inline Result<std::string> pageId(const Arguments& arguments, std::string_view name) {
  Json value = TAVRIN_TRY(arguments.required(name));
  if (!value.is_string() || value.get_ref<const std::string&>().empty() ||
      value.get_ref<const std::string&>().size() > 100)
    return Failure::error("The argument " + std::string(name) + " must be a non-empty text of at most 100 characters.");
  return value.get<std::string>();
}

}  // namespace tavrin::api
