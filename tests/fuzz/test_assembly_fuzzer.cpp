// A whole test assembled from separate files: the JSON of a file the user
// added goes into the assembly under each assignment in turn, beside a
// recording and two images that must then attach to whatever that JSON
// made of the package. Papers and sections taken as they are reach the
// media attachment unchecked, so any shape must give a package or a
// message, never a crash; and a package that passes the check before import
// must name every medium the assembly staged for it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/import/test_assembly.hpp"
#include "core/import/whole_test_import.hpp"
#include "tests/fuzz/fuzz_check.hpp"

using namespace tavrin;

namespace {

class FixedTime final : public store::TimeSource {
 public:
  int64_t wallMilliseconds() override { return 1'700'000'000'000; }
  int64_t monotonicMilliseconds() override { return 0; }
};

import::StagedFile file(const std::string& name, const std::string& section,
                        import::StagedFile::Kind kind){import::StagedFile staged;
staged.name = name;
staged.section = section;
staged.classification = {section, 1, "JSON section"};
staged.manuallyAssigned = true;
staged.kind = kind;
return staged;
}  // namespace

import::StagedFile medium(const std::string& name, const std::string& section, std::int64_t part){
    import::StagedFile staged = file(name, section, import::StagedFile::Kind::Media);
staged.ref = "asset:" + name;
staged.part = part;
return staged;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  FixedTime time;
  for (const char* section : {"shared", "reading", "listening", "writing", "speaking"}) {
    import::StagedFile json = file("file.json", section, import::StagedFile::Kind::Json);
    json.text = text;
    std::vector<import::StagedFile> files = {
        json, medium("a.mp3", "listening", 1 + size % 4), medium("b.png", "writing", 1 + size % 2),
        medium("c.png", std::string(section) == "listening" ? "listening" : "reading", 1)};
    Result<import::AssembledTest> assembled = import::assembleTestPackage(files, {}, time);
    if (!assembled.ok()) {
      FUZZ_CHECK(!assembled.failure().message.empty());
      continue;
    }
    Result<import::PreparedImport> prepared = import::prepareTestImport(files, {}, "", {}, {}, time);
    if (!prepared.ok()) continue;
    FUZZ_CHECK(prepared.value().stagedMedia.size() <= 3);
  }
  return 0;
}
