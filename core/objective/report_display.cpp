/*
 * Works out the display values of a stored report, checking each field before it is read.
 */
#include "core/objective/report_display.hpp"

#include "core/objective/band.hpp"

namespace tavrin::objective {

Json reportDisplay(const Json& report) {
  if (!report.is_object()) return nullptr;
  auto band = report.find("band");
  auto total = report.find("total");
  if (band == report.end() || !band->is_number()) return nullptr;
  // A total stored as 40.0 gives null, because JSON keeps it as a floating-point number, not an
  // integer.
  if (total == report.end() || !total->is_number_integer()) return nullptr;
  Json display = Json::object();
  display["formattedBand"] = formatBand(band->get<double>());
  display["fullLength"] = isFullLength(total->get<std::int64_t>());
  return display;
}

}  // namespace tavrin::objective
