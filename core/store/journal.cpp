#include "core/store/journal.hpp"

#include "core/common/json_reader.hpp"

namespace tavrin::store {

void Journal::put(std::string_view name, const Json& value) {
  putText(name, jsonText(value));
}

void Journal::putText(std::string_view name, const std::string& text) { (void)preferences_.put(key(name), text); }

std::optional<Json> Journal::read(std::string_view name) {
  std::optional<std::string> text = rawText(name);
  if (!text) return std::nullopt;
  Result<Json> parsed = readJson(*text);
  if (!parsed.ok()) return std::nullopt;
  return std::move(parsed).value();
}

void Journal::remove(std::string_view name) { (void)preferences_.remove(key(name)); }

std::optional<std::string> Journal::rawText(std::string_view name) {
  Result<std::optional<std::string>> text = preferences_.get(key(name));
  if (!text.ok()) return std::nullopt;
  return std::move(text).value();
}

}  // namespace tavrin::store
