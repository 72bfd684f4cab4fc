#pragma once

#include <optional>
#include <string>

#include "core/common/json.hpp"
#include "core/store/preference_store.hpp"

namespace tavrin::objective {

// The display preferences the candidate chose, kept across restarts in the
// preference store under "borvan.prefs" as JSON text.
struct Preferences {
  std::string contrast = "bw";
  std::string textSize = "regular";
  double splitRatio = 0.5;
  double volume = 0.8;
  // The band the candidate aims for (4.0 to 9.0 in half bands), chosen on
  // the history screen; none until one is chosen.
  std::optional<double> targetBand;
};

inline constexpr const char* kPreferencesKey = "borvan.prefs";

// The stored fields laid over the defaults. A missing key, an unreadable
// store or text that is not a JSON object gives the defaults; a field of the
// wrong type keeps its default, so a damaged record never reaches a screen.
Preferences loadPreferences(store::PreferenceStore& store);
// Writes the whole record; a failed write is ignored, as the interface must
// carry on without its preferences.
void savePreferences(store::PreferenceStore& store, const Preferences& preferences);

Json toJson(const Preferences& preferences);

}  // namespace tavrin::objective
