#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tavrin::serve {

// A request line's target ("/api/putAsset?type=audio%2Fmpeg") read into its
// path and query, each percent-decoded; in the query a "+" is a space too.
// A name given twice keeps its first value. A malformed escape is kept as it
// was written.
struct RequestTarget {
  std::string path;
  std::map<std::string, std::string> query;
};

// Empty unless the target is a path beginning with "/" (the only form a
// browser sends to the server it is talking to).
std::optional<RequestTarget> readRequestTarget(std::string_view target);

}  // namespace tavrin::serve
