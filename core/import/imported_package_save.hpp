#pragma once

#include <string>
#include <vector>

#include "core/common/json.hpp"
#include "core/common/result.hpp"
#include "core/content/library.hpp"
#include "core/store/local_store.hpp"

namespace tavrin::import {

// Saves a package the importer built. `bundleMedia` names the media of a
// bundle that wait in the library's staging: with any, the package and all
// of them are stored in one transaction; without, the package alone.
//
// Before anything is taken from the staging, the package is validated and
// every "asset:" reference it makes must be stored already or be one of
// `bundleMedia` and staged; else the save fails with "Missing local file:
// <ref>", the text the store gives for a medium it lacks. Checking first
// keeps the bundle's media staged through such a refusal, so the user can
// fix the package and save again without reading the bundle again.
// Every "asset:" reference of a validated package is stored already or is
// one of `staged` and held in the library's staging; else "Missing local
// file: <ref>".
Result<Unit> checkPackageMedia(content::Library& library, store::LocalStore& store, const Json& package,
                               const std::vector<std::string>& staged);

Result<Unit> saveImportedPackage(content::Library& library, store::LocalStore& store, const Json& value,
                                 const std::vector<std::string>& bundleMedia);

}  // namespace tavrin::import
