// Test packages as the library reads them from a file or a save. A package
// that passes comes back with listed fields only and defaults filled in, so
// reading that result again must give the same package: otherwise a package
// saved by the library could be refused or changed when it is next opened.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/common/json_reader.hpp"
#include "core/content/package.hpp"
#include "tests/fuzz/fuzz_check.hpp"

using namespace tavrin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Result<Json> parsed = readJson(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!parsed.ok()) return 0;
  Result<Json> package = content::validatePackage(parsed.value());
  if (!package.ok()) {
    FUZZ_CHECK(!package.failure().message.empty());
    return 0;
  }
  Result<Json> again = content::validatePackage(package.value());
  FUZZ_CHECK(again.ok());
  FUZZ_CHECK(again.value() == package.value());
  return 0;
}
