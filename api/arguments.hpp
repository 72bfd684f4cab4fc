#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/common/json.hpp"
#include "core/common/numbers.hpp"
#include "core/common/result.hpp"

namespace tavrin::api {

struct Request;

// The named arguments of one call, and the one place that decides what a
// caller may send: every reader answers the accepted value or a failure with
// the message the interface shows ("Missing argument: n", "The argument n
// must be a whole number."), never an exception and never a value that would
// overflow or lose precision further in.
//
// Arguments come from the JSON body. An argument the body does not carry may
// come in the address's query, as text: how a raw-body call (file bytes)
// names its arguments, and how a media address reaches getAssetBlob. Only the
// text and number readers look there; a number in the query is read with the
// same rules as one in the body. Inside the body a number must be a JSON
// number: "12" is text, not twelve.
class Arguments {
 public:
  Arguments(const Json& object, const Request& request) : object_(object), request_(request) {}

  // The value as sent, of any kind, in the body only.
  Result<Json> required(std::string_view name) const;
  const Json* optional(std::string_view name) const;
  const Request& request() const { return request_; }

  Result<std::string> text(std::string_view name) const;
  // A whole number (3.0 counts as 3) within [min, max], never beyond
  // ±(2^53 − 1).
  Result<std::int64_t> wholeNumber(std::string_view name, std::int64_t min = -kLargestExactInteger,
                                   std::int64_t max = kLargestExactInteger) const;
  // A finite number, within [min, max] when they are given.
  Result<double> number(std::string_view name) const;
  Result<double> number(std::string_view name, double min, double max) const;
  // Milliseconds on the wall-clock scale, from 0 to the end of the year 9999
  // (kLatestTime); a fraction of a millisecond is allowed.
  Result<double> time(std::string_view name) const;
  // A list of finite numbers, each `min` or more, in the body only.
  Result<std::vector<double>> numberList(std::string_view name, double min) const;
  // A list of texts, in the body only.
  Result<std::vector<std::string>> textList(std::string_view name) const;
  // A JSON object whose every member is text, as (name, text) pairs in the
  // order sent, in the body only.
  Result<std::vector<std::pair<std::string, std::string>>> textMap(std::string_view name) const;
  // A JSON object (absent or null is a failure).
  Result<Json> object(std::string_view name) const;

 private:
  // The number as sent in the body, or parsed from query text; nothing when
  // it is neither (the caller names the rule it broke).
  Result<std::optional<Json>> numberValue(std::string_view name) const;
  const std::string* queryText(std::string_view name) const;

  const Json& object_;
  const Request& request_;
};

}  // namespace tavrin::api
