/*
 * Lets an imported package reach the library only after validation and a check of its media. The
 * check asks the library's staging and then the store about each asset reference, and stops at the
 * first one neither has. Nothing is written before both steps have passed.
 */
#include "core/import/imported_package_save.hpp"

#include <algorithm>

#include "core/content/package.hpp"
#include "core/import/media_references.hpp"
#include "core/store/asset_ref.hpp"

namespace tavrin::import {

namespace {

Result<bool> isAvailable(content::Library& library, store::LocalStore& store, const std::string& ref,
                         const std::vector<std::string>& bundleMedia) {
  bool bundled = std::find(bundleMedia.begin(), bundleMedia.end(), ref) != bundleMedia.end();
  // Being listed is not enough: a listed medium that the staging does not hold must be in the
  // store.
  if (bundled && library.staging().holds(ref)) return true;
  return store.hasAsset(ref);
}

}  // namespace

Result<Unit> checkPackageMedia(content::Library& library, store::LocalStore& store, const Json& package,
                               const std::vector<std::string>& staged) {
  for (const std::string& ref : mediaReferences(package)) {
    // Other references, such as paths to application files, pass unchecked.
    if (!store::isAssetRef(ref)) continue;
    if (!TAVRIN_TRY(isAvailable(library, store, ref, staged))) return Failure::error("Missing local file: " + ref);
  }
  return Unit{};
}

Result<Unit> saveImportedPackage(content::Library& library, store::LocalStore& store, const Json& value,
                                 const std::vector<std::string>& bundleMedia) {
  Json package = TAVRIN_TRY(content::validatePackage(value));
  TAVRIN_TRY(checkPackageMedia(library, store, package, bundleMedia));
  if (bundleMedia.empty()) return library.saveToLibrary(package);
  return library.saveStagedToLibrary(package, bundleMedia);
}

}  // namespace tavrin::import
