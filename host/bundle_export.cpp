/*
 * Refuses with the engine's own lock failure unless it owns the data folder, then derives the
 * bundle's file name or has the engine write the bundle.
 */
#include "host/bundle_export.hpp"

#include <algorithm>

#include "core/import/bundle_layout.hpp"
#include "core/import/library_export.hpp"

namespace tavrin::host {

namespace {

Result<Unit> checkEngine(const Engine& engine) {
  if (!engine.ownsDataFolder()) return *engine.lockRefusal();
  return Unit{};
}

}  // namespace

Result<std::string> offeredBundleName(Engine& engine, const std::string& id) {
  TAVRIN_TRY(checkEngine(engine));
  std::string name = import::bundleFileName(TAVRIN_TRY(import::libraryTest(engine.store(), id)));
  // The save dialog keeps only what follows the last slash, so "a/b" would be offered as "b"
  // instead of "a_b".
  std::replace(name.begin(), name.end(), '/', '_');
  return name;
}

Result<Unit> writeBundleTo(Engine& engine, const std::string& id, const std::string& path) {
  TAVRIN_TRY(checkEngine(engine));
  return engine.exportBundle(id, path);
}

}  // namespace tavrin::host
