/*
 * Carries a page region from JSON to a pixel rectangle. regionFromJson judges only the shape of
 * the input and can let through a region that does not fit its page; isCheckable judges the fit,
 * and both isValid and cropRect build on it. cropRect does not look at the confirmed flag, so a
 * caller that needs a checked region has to ask isValid as well.
 */
#include "core/import/page_region.hpp"

#include <cmath>
#include <limits>
#include <string>

#include "core/common/numbers.hpp"

namespace tavrin::import {

namespace {

// Half away from zero for the non-negative values met here, as the panel's
// own arithmetic rounds.
int roundedPixels(double value) { return static_cast<int>(std::floor(value + 0.5)); }

// A field left empty while it is being typed comes as null: no number, so
// the region is not within its page until it has one.
std::optional<double> finiteNumber(const Json& object, const char* name) {
  auto it = object.find(name);
  // NaN passes the caller's test for a missing number but fails every comparison in isCheckable,
  // so the region is kept yet never counts as within its page.
  if (it != object.end() && it->is_null()) return std::numeric_limits<double>::quiet_NaN();
  if (it == object.end() || !it->is_number()) return std::nullopt;
  double value = it->get<double>();
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

bool isCheckable(const PageRegion& region) {
  return region.page > 0 && region.x >= 0 && region.y >= 0 && region.width > 0 && region.height > 0 &&
         region.x + region.width <= 100 && region.y + region.height <= 100;
}

bool isValid(const PageRegion& region) { return region.confirmed && isCheckable(region); }

Result<PixelRect> cropRect(const PageRegion& region, int pageWidth, int pageHeight) {
  PixelRect rect;
  Failure invalid = Failure::error("Invalid crop on PDF page " + std::to_string(region.page) + ".");
  if (!isCheckable(region)) return invalid;
  rect.x = roundedPixels(region.x / 100 * pageWidth);
  rect.y = roundedPixels(region.y / 100 * pageHeight);
  rect.width = roundedPixels(region.width / 100 * pageWidth);
  rect.height = roundedPixels(region.height / 100 * pageHeight);
  // Offset and size are rounded separately, so their sum can pass the edge: y 50 and height 50 on
  // a page 3395 pixels high give 1698 each, and 3396 is refused.
  if (rect.width < 10 || rect.height < 10 || rect.x + rect.width > pageWidth || rect.y + rect.height > pageHeight)
    return invalid;
  return rect;
}

Result<std::optional<PageRegion>> regionFromJson(const Json* value, const char* refusal) {
  if (value == nullptr || value->is_null()) return std::optional<PageRegion>();
  if (!value->is_object()) return Failure::error(refusal);
  auto page = value->find("page");
  if (page == value->end()) return Failure::error(refusal);
  std::optional<std::int64_t> number = wholeNumber(*page);
  std::optional<double> x = finiteNumber(*value, "x");
  std::optional<double> y = finiteNumber(*value, "y");
  std::optional<double> width = finiteNumber(*value, "width");
  std::optional<double> height = finiteNumber(*value, "height");
  if (!number || !x || !y || !width || !height) return Failure::error(refusal);
  auto confirmed = value->find("confirmed");
  // A missing or non-boolean flag reads as unconfirmed instead of refusing the region.
  bool checked = confirmed != value->end() && confirmed->is_boolean() && confirmed->get<bool>();
  return std::optional<PageRegion>(PageRegion{*number, *x, *y, *width, *height, checked});
}

}  // namespace tavrin::import
