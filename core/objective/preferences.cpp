/*
 * Keeps the preferences as one JSON object under a single key of the preference store. Loading
 * starts from the defaults and lays the usable stored fields over them, so it answers a complete
 * set without reporting a failure; saving writes the whole object anew.
 */
#include "core/objective/preferences.hpp"

#include "core/common/json_reader.hpp"
#include "core/objective/target_band.hpp"
#include "core/store/stored_faults.hpp"

namespace tavrin::objective {

// Text that is missing, unreadable or not an object gives the plain defaults. Otherwise each field
// stands alone: {"contrast": 5, "volume": 0.4} keeps the default contrast and still takes 0.4.
Preferences loadPreferences(store::PreferenceStore& store) {
  Preferences preferences;
  Result<std::optional<std::string>> text = store.get(kPreferencesKey);
  if (!text.ok() || !text.value()) return preferences;
  Result<Json> parsed = readJson(*text.value());
  if (!parsed.ok() || !parsed.value().is_object()) return preferences;
  const Json& stored = parsed.value();
  auto textField = [&](const char* name, std::string& into) {
    if (auto it = stored.find(name); it != stored.end() && it->is_string()) into = it->get<std::string>();
  };
  auto numberField = [&](const char* name, double& into) {
    if (auto it = stored.find(name); it != stored.end() && store::isFiniteNumber(*it)) into = it->get<double>();
  };
  textField("contrast", preferences.contrast);
  textField("textSize", preferences.textSize);
  numberField("splitRatio", preferences.splitRatio);
  numberField("volume", preferences.volume);
  if (auto it = stored.find("targetBand"); it != stored.end()) preferences.targetBand = targetBandOf(*it);
  return preferences;
}

// Replaces the whole record, so the caller must fill in the fields it did not mean to change, the
// volume included.
void savePreferences(store::PreferenceStore& store, const Preferences& preferences) {
  (void)store.put(kPreferencesKey, toJson(preferences).dump());
}

Json toJson(const Preferences& preferences) {
  Json out = Json::object();
  out["contrast"] = preferences.contrast;
  out["textSize"] = preferences.textSize;
  out["splitRatio"] = preferences.splitRatio;
  out["volume"] = preferences.volume;
  // Left out while none is chosen, so a record written before targets
  // existed and one written since without a target read the same.
  if (preferences.targetBand) out["targetBand"] = *preferences.targetBand;
  return out;
}

}  // namespace tavrin::objective
