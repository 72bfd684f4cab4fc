/*
 * Turns a package and a media reader into one archive in two passes. The first describes each
 * medium, numbers it and builds the manifest, the replacement map and the list of entries; the
 * second queues those entries and the JSON files on a ZipOutput. Media bytes are read only in the
 * final close(), so the reader must stay usable until then.
 */
#include "core/import/bundle_writer.hpp"

#include <map>
#include <string>
#include <vector>

#include "core/import/bundle_layout.hpp"
#include "core/import/media_references.hpp"
#include "core/import/zip_output.hpp"

namespace tavrin::import {

namespace {

constexpr const char* kSectionNames[] = {"listening", "reading", "writing", "speaking"};

// Two blanks per level, as people read and edit these files.
std::string pretty(const Json& value) { return value.dump(2); }

struct BundledMedium {
  std::string ref;
  std::string path;
  std::uint64_t size = 0;
};

}  // namespace

Result<Unit> writeBundle(const Json& package, MediaReader& media, const std::filesystem::path& destination) {
  const std::string folder = bundleFolder(package);
  std::vector<BundledMedium> bundled;
  std::map<std::string, std::string> replacement;
  Json manifest = Json::array();
  for (const std::string& ref : mediaReferences(package)) {
    store::MediaInfo info = TAVRIN_TRY(media.describe(ref));
    // The size of `bundled` is the next number, so reference and path agree: the third medium gets
    // "bundle:media-2" and ".../assets/media-2".
    std::string bundleRef = bundleMediaRef(bundled.size());
    std::string path = folder + "/assets/media-" + std::to_string(bundled.size());
    manifest.push_back({{"ref", bundleRef}, {"path", path}, {"mime", info.type}});
    replacement.emplace(ref, bundleRef);
    // The original reference is kept because the media reader is asked for the bytes by that, not
    // by the bundle's name.
    bundled.push_back(BundledMedium{ref, std::move(path), info.size});
  }
  Json bundledPackage = replaceMediaReferences(package, replacement);

  auto archive = TAVRIN_TRY(ZipOutput::create(destination));
  for (const BundledMedium& medium : bundled)
    TAVRIN_TRY(archive->addStream(medium.path, medium.size, [&media, ref = medium.ref] { return media.open(ref); }));
  TAVRIN_TRY(archive->addText(folder + "/metadata.json", pretty(bundledPackage)));
  TAVRIN_TRY(archive->addText(folder + "/assets.json", manifest.dump()));
  const Json& sections = bundledPackage.at("sections");
  for (const char* section : kSectionNames)
    if (sections.contains(section))
      TAVRIN_TRY(archive->addText(folder + "/" + section + "/section.json", pretty(sections.at(section))));
  return archive->close();
}

}  // namespace tavrin::import
