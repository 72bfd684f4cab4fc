#include <string>
#include <vector>

#include "api/dispatcher.hpp"
#include "core/content/package.hpp"
#include "core/engine.hpp"

namespace tavrin::api {

namespace {

Result<std::vector<std::string>> assetRefs(const Arguments& arguments) {
  const Json* assets = arguments.optional("assets");
  if (assets == nullptr) return std::vector<std::string>();
  if (!assets->is_array()) return Failure::error("The argument assets must be a list of asset references.");
  std::vector<std::string> refs;
  for (const Json& ref : *assets) {
    if (!ref.is_string()) return Failure::error("The argument assets must be a list of asset references.");
    refs.push_back(ref.get<std::string>());
  }
  return refs;
}

}  // namespace

void registerLibraryOperations(Dispatcher& dispatcher, Engine& engine) {
  content::Library& library = engine.library();
  dispatcher.add("validatePackage", [](const Arguments& arguments) -> Result<Json> {
    return content::validatePackage(TAVRIN_TRY(arguments.required("value")));
  });
  // The stored texts are validated once and then answered as they are,
  // without being parsed and written out again on every listing.
  dispatcher.addSerialized("listLibrary", [&library](const Arguments&) -> Result<JsonText> {
    return JsonText{TAVRIN_TRY(library.listLibraryText())};
  });
  dispatcher.add("saveToLibrary", [&library](const Arguments& arguments) -> Result<Json> {
    TAVRIN_TRY(library.saveToLibrary(TAVRIN_TRY(arguments.required("value"))));
    return Json(nullptr);
  });
  // Media bytes never travel inside JSON: each file is first sent alone as a
  // raw body to stageAsset, then the save names the staged references.
  dispatcher.add(
      "stageAsset",
      [&library](const Arguments& arguments) -> Result<Json> {
        const auto& query = arguments.request().query;
        auto ref = query.find("ref");
        if (ref == query.end() || ref->second.empty()) return Failure::error("Missing argument: ref");
        auto type = query.find("type");
        // `name`, the file's, only names it in a refusal.
        auto name = query.find("name");
        TAVRIN_TRY(library.staging().stage(
            ref->second,
            store::MediaBlob{std::move(arguments.request().body), type == query.end() ? std::string() : type->second},
            name == query.end() ? ref->second : name->second));
        return Json(nullptr);
      },
      OperationOptions{.rawBody = true});
  // `refs`, when sent, drops only those: a pick of files that failed halfway.
  dispatcher.add("discardStagedAssets", [&library](const Arguments& arguments) -> Result<Json> {
    if (arguments.optional("refs") == nullptr) {
      library.staging().discard();
      return Json(nullptr);
    }
    library.staging().discard(TAVRIN_TRY(arguments.textList("refs")));
    return Json(nullptr);
  });
  // A save that cannot even start still drops what was staged for it: the
  // interface stages again before it retries.
  dispatcher.add("saveToLibraryWithAssets", [&library](const Arguments& arguments) -> Result<Json> {
    Result<Json> value = arguments.required("value");
    Result<std::vector<std::string>> refs = value.ok() ? assetRefs(arguments) : value.failure();
    if (!refs.ok()) {
      library.staging().discard();
      return refs.failure();
    }
    TAVRIN_TRY(library.saveStagedToLibrary(value.value(), refs.value()));
    return Json(nullptr);
  });
  dispatcher.add("cleanLegacyLibrary", [&library](const Arguments&) -> Result<Json> {
    TAVRIN_TRY(library.cleanLegacyLibrary());
    return Json(nullptr);
  });
}

}  // namespace tavrin::api
