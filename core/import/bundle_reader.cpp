#include "core/import/bundle_reader.hpp"

#include <map>
#include <set>
#include <string>

#include "core/common/json_reader.hpp"
#include "core/content/package.hpp"
#include "core/import/media_references.hpp"
#include "core/import/zip_input.hpp"
#include "core/media/stored_media.hpp"
#include "core/store/asset_ref.hpp"
#include "core/store/random_id.hpp"

namespace tavrin::import {

namespace {

constexpr std::string_view kMetadataName = "metadata.json";
constexpr std::string_view kMetadataInFolder = "/metadata.json";
constexpr std::string_view kManifestName = "assets.json";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

Failure expandedBundleTooLarge() { return Failure::error("Expanded bundle exceeds 750 MB."); }

// Every entry's declared size, in archive order, before anything is
// expanded: a bundle too large is refused from its directory alone. An entry
// the reader could not expand fails here too, where expanding it would have.
Result<Unit> checkDeclaredSizes(const ZipInput& archive) {
  std::uint64_t total = 0;
  for (const ZipEntry& entry : archive.entries()) {
    total = entry.declaredSize > kExpandedBundleLimit ? kExpandedBundleLimit + 1 : total + entry.declaredSize;
    if (total > kExpandedBundleLimit) return expandedBundleTooLarge();
    if (entry.declaredSize > kExpandedFileLimit) return Failure::error("An expanded file exceeds 300 MB.");
    if (entry.unreadable) return Failure::error(*entry.unreadable);
  }
  return Unit{};
}

const ZipEntry* metadataEntry(const ZipInput& archive) {
  for (const ZipEntry& entry : archive.entries()) {
    std::string_view name = entry.name;
    if (name == kMetadataName || name.ends_with(kMetadataInFolder)) return &entry;
  }
  return nullptr;
}

// The manifest belongs to the metadata: its name with the first
// "metadata.json" replaced ("pack/metadata.json" gives "pack/assets.json").
std::string manifestName(const std::string& metadataName) {
  std::string name = metadataName;
  name.replace(name.find(kMetadataName), kMetadataName.size(), kManifestName);
  return name;
}

// Text files are read as UTF-8; a leading byte-order mark is not part of it.
Result<Json> readJsonEntry(ZipInput& archive, const ZipEntry& entry) {
  std::string text = TAVRIN_TRY(archive.expand(entry));
  std::string_view json = text;
  if (json.starts_with(kByteOrderMark)) json.remove_prefix(kByteOrderMark.size());
  return readJson(json);
}

bool isText(const Json& item, const char* field) {
  auto value = item.find(field);
  return value != item.end() && value->is_string();
}

const ZipEntry* bundledMedium(const ZipInput& archive, const Json& item) {
  if (!item.is_object() || !isText(item, "ref") || !isText(item, "path") || !isText(item, "mime")) return nullptr;
  return archive.find(item["path"].get_ref<const std::string&>());
}

}  // namespace

Result<BundleContents> readBundle(std::string_view bytes) {
  ZipInput archive = TAVRIN_TRY(ZipInput::open(bytes));
  TAVRIN_TRY(checkDeclaredSizes(archive));

  const ZipEntry* metadata = metadataEntry(archive);
  if (metadata == nullptr) return Failure::error("Bundle is missing metadata.json.");
  Json package = TAVRIN_TRY(content::validatePackage(TAVRIN_TRY(readJsonEntry(archive, *metadata))));

  const ZipEntry* manifestEntry = archive.find(manifestName(metadata->name));
  if (manifestEntry == nullptr) return Failure::error("Bundle is missing assets.json.");
  Json manifest = TAVRIN_TRY(readJsonEntry(archive, *manifestEntry));
  if (!manifest.is_array()) return Failure::error("Invalid media manifest.");
  if (manifest.size() > kBundledMediaLimit)
    return Failure::error("The bundle lists " + std::to_string(manifest.size()) + " media files; a test has at most " +
                          std::to_string(kBundledMediaLimit) + ".");

  BundleContents contents;
  std::map<std::string, std::string> replacement;
  // Two items may name the same entry; what they expand to together is held
  // to the same limit as the archive.
  std::uint64_t expanded = 0;
  for (const Json& item : manifest) {
    const ZipEntry* entry = bundledMedium(archive, item);
    if (entry == nullptr) return Failure::error("Invalid or missing bundled media.");
    const auto& ref = item["ref"].get_ref<const std::string&>();
    if (replacement.contains(ref)) return Failure::error("Duplicate bundled media reference.");
    expanded += entry->declaredSize;
    if (expanded > kExpandedBundleLimit) return expandedBundleTooLarge();
    std::string bytes = TAVRIN_TRY(archive.expand(*entry));
    // The manifest's type is the bundle maker's word only: the medium is
    // judged here, by its bytes too, so that a refusal names its entry and
    // the answer gives the type it will be stored under.
    store::MediaBlob medium = TAVRIN_TRY(
        media::storableMedia(store::MediaBlob{std::move(bytes), item["mime"].get<std::string>()}, entry->name));
    std::string assetRef = std::string(store::kAssetPrefix) + store::randomUuid();
    replacement.emplace(ref, assetRef);
    contents.assets.push_back(content::StagedAsset{std::move(assetRef), std::move(medium)});
  }

  for (const std::string& ref : mediaReferences(package))
    if (!replacement.contains(ref)) return Failure::error("Bundle is missing media for " + ref + ".");
  contents.package = TAVRIN_TRY(content::validatePackage(replaceMediaReferences(package, replacement)));
  return contents;
}

}  // namespace tavrin::import
