#include "core/objective/target_band.hpp"

#include <cmath>

#include "core/objective/band.hpp"

namespace tavrin::objective {

bool isTargetBand(double band) {
  // Halves are exact in binary, so a half band doubled is a whole number.
  return std::isfinite(band) && band >= 4.0 && band <= 9.0 && std::floor(band * 2) == band * 2;
}

std::optional<double> targetBandOf(const Json& value) {
  if (!value.is_number()) return std::nullopt;
  double band = value.get<double>();
  return isTargetBand(band) ? std::optional<double>(band) : std::nullopt;
}

Json targetDisplay(double band, double target) {
  // Bands are half steps, so the difference is one too and reads as a band.
  double remaining = target - band;
  return {{"formattedBand", formatBand(target)},
          {"remaining", remaining > 0 ? formatBand(remaining) + " to go" : "Reached"}};
}

}  // namespace tavrin::objective
