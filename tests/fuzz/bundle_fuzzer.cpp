// Bundles as readBundle takes them, the archive's bytes straight from a file
// the user picked. Beyond "no crash": a refusal says why; a bundle read gives
// a package that validates to itself, whose every media reference is one of
// the fresh, distinct "asset:" references the media came back under, and
// never more media bytes than an archive may expand to.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string_view>

#include "core/content/package.hpp"
#include "core/import/bundle_reader.hpp"
#include "core/import/media_references.hpp"
#include "tests/fuzz/fuzz_check.hpp"

using namespace tavrin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Result<import::BundleContents> read = import::readBundle(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!read.ok()) {
    FUZZ_CHECK(!read.failure().message.empty());
    return 0;
  }
  const import::BundleContents& contents = read.value();
  std::set<std::string> refs;
  std::uint64_t bytes = 0;
  for (const content::StagedAsset& asset : contents.assets) {
    FUZZ_CHECK(asset.ref.starts_with("asset:"));
    FUZZ_CHECK(refs.insert(asset.ref).second);
    bytes += asset.blob.bytes.size();
  }
  FUZZ_CHECK(bytes <= import::kExpandedBundleLimit);
  for (const std::string& ref : import::mediaReferences(contents.package)) FUZZ_CHECK(refs.contains(ref));
  Result<Json> again = content::validatePackage(contents.package);
  FUZZ_CHECK(again.ok());
  FUZZ_CHECK(again.value() == contents.package);
  return 0;
}
