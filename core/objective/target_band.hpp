#pragma once

#include <optional>

#include "core/common/json.hpp"

namespace tavrin::objective {

// The band a candidate aims for: 4.0 to 9.0 in half bands, or none.
bool isTargetBand(double band);

// A stored or sent value as a target: a number that is a target band, or
// none for anything else (null, text, 6.3). A damaged preference never
// reaches a screen as a target no drop-down could show.
std::optional<double> targetBandOf(const Json& value);

// What the results screen says of a band against the target:
// {"formattedBand": "7.0", "remaining": "0.5 to go"}, or "Reached" once the
// band is the target or above.
Json targetDisplay(double band, double target);

}  // namespace tavrin::objective
