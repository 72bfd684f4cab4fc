// The Single section mode's operations through the dispatcher: the answer of
// each, the refusal of arguments of the wrong shape, and the save with its
// check of every stored or bundled medium.
#include <gtest/gtest.h>

#include <string>

#include "core/import/package_text.hpp"
#include "tests/support/library_packages.hpp"
#include "tests/support/store_fixture.hpp"

namespace tavrin::testing {
namespace {

// Fixture for operations whose refusals matter as much as their answers: the helpers turn a
// refused call into its message and a library lookup into a yes or no, so a test can check in two
// lines that a refused save left nothing behind.
class SingleSectionOperations : public StoreFixture {
 protected:
  // The check is not fatal, so a call that wrongly succeeds is reported under its operation's name
  // and the message is still returned for the caller's own comparison.
  std::string refusal(const std::string& operation, const Json& arguments) {
    Answer answer = call(operation, arguments);
    EXPECT_FALSE(answer.ok()) << operation;
    return answer.message;
  }
  // Puts bytes in the staging only, not in the store. A failed ASSERT here ends this helper, not
  // the test that called it.
  void stage(const std::string& ref, const std::string& bytes) {
    Answer staged = callRaw("stageAsset", bytes, {{"ref", ref}, {"type", "image/png"}});
    ASSERT_TRUE(staged.ok()) << staged.error();
  }
  // Any failure of the lookup counts as absent, whatever its reason.
  bool inLibrary(const std::string& id) { return call("libraryTest", {{"id", id}}).ok(); }
};

// A Reading package whose first group shows the first image and whose
// passage shows the second, if any.
Json packageShowing(const std::string& id, const std::vector<std::string>& images) {
  // The list must hold at least one image, since at(0) throws on an empty one; entries after the
  // second are ignored.
  Json value = readingPackage(id, 2);
  // A reference, so the images set below land in the package that is returned.
  Json& part = value["sections"]["reading"]["paper"]["parts"][0];
  part["groups"][0]["image"] = images.at(0);
  if (images.size() > 1) part["passage"]["image"] = images.at(1);
  return value;
}

TEST_F(SingleSectionOperations, AnswerThePackageTextAsTheEngineWritesIt) {
  // This local hides the fixture's value() method, hence the this-> on each call in this test.
  Json value = readingPackage("r-1", 2);
  EXPECT_EQ(this->value("packageText", {{"value", value}}), import::packageText(value));

  // The paper pasted is a Listening one although the section asked for is reading; the answer
  // names listening, so the paper's own section wins over the argument.
  Json applied = this->value("applySourceJson", {{"package", import::packageText(package("r-1", Json::object()))},
                                                 {"text", gapPaper("listening", 1).dump()},
                                                 {"section", "reading"}});
  EXPECT_EQ(applied["kind"], "paper");
  EXPECT_EQ(applied["section"], "listening");
  EXPECT_TRUE(applied["package"].is_string());

  Json drafted = this->value(
      "draftIntoPackage", {{"package", import::packageText(value)}, {"text", "1. Where?"}, {"section", "listening"}});
  EXPECT_EQ(drafted["warning"],
            "LOW CONFIDENCE: numbered lines and A\u2013H options only. Check passage boundaries, question types, part "
            "numbers, answer key and word limits manually.");

  // Part numbers count from 1, so part 1 is parts[0] of the paper, and the image goes to that
  // part's first group.
  Json attached =
      this->value("attachLocalMedia",
                  {{"package", import::packageText(value)},
                   {"section", "reading"},
                   {"media", Json::array({{{"name", "a.png"}, {"ref", "asset:i"}, {"kind", "image"}, {"part", 1}}})}});
  Json shown = packageShowing("r-1", {"asset:i"});
  // The file's name becomes the image's alternative text; the rest of the package must match to
  // the letter, as whole texts are compared.
  shown["sections"]["reading"]["paper"]["parts"][0]["groups"][0]["imageAlt"] = "a.png";
  EXPECT_EQ(attached["package"], import::packageText(shown));

  Json preview = this->value("previewPackage", {{"package", import::packageText(value)}, {"warnings", {"Kept"}}});
  EXPECT_EQ(preview["preview"]["id"], "r-1");
  EXPECT_EQ(preview["warnings"], Json::array({"Kept"}));
}

TEST_F(SingleSectionOperations, RefuseArgumentsOfTheWrongShape) {
  // One message answers each bad medium below, whichever field is wrong: an unknown kind with a
  // good part, a whole part beyond 4, and 1.5, which lies in the range but is not whole.
  const std::string media =
      R"(The argument media must be a list of {name, ref, kind, part}, kind "audio" or "image" and part a whole )"
      R"(number from 1 to 4.)";
  const std::string text = import::packageText(readingPackage("r-1", 1));
  auto medium = [](Json kind, Json part) {
    return Json::array({{{"name", "a"}, {"ref", "asset:a"}, {"kind", kind}, {"part", part}}});
  };
  // Section names are matched with their case, so "Reading" is refused where "reading" would do.
  EXPECT_EQ(refusal("applySourceJson", {{"package", text}, {"text", "{}"}, {"section", "Reading"}}),
            R"(The argument section must be "reading", "listening", "writing" or "speaking".)");
  EXPECT_EQ(refusal("draftIntoPackage", {{"package", text}, {"section", "reading"}}), "Missing argument: text");
  EXPECT_EQ(refusal("attachLocalMedia", {{"package", text}, {"section", "reading"}}), "Missing argument: media");
  EXPECT_EQ(refusal("attachLocalMedia", {{"package", text}, {"section", "reading"}, {"media", medium("video", 1)}}),
            media);
  EXPECT_EQ(refusal("attachLocalMedia", {{"package", text}, {"section", "reading"}, {"media", medium("audio", 5)}}),
            media);
  EXPECT_EQ(refusal("attachLocalMedia", {{"package", text}, {"section", "reading"}, {"media", medium("audio", 1.5)}}),
            media);
  EXPECT_EQ(refusal("previewPackage", {{"package", text}, {"warnings", {1}}}),
            "The argument warnings must be a list of texts.");
  EXPECT_EQ(refusal("packageText", {{"value", "x"}}), "The argument value must be an object.");
}

TEST_F(SingleSectionOperations, SavesAPackageWhoseMediaAreStoredOrShipped) {
  Answer stored = callRaw("putAsset", "png", {{"type", "image/png"}});
  ASSERT_TRUE(stored.ok());
  std::string ref = stored.value["ref"];
  // The two images cover both ways to pass without a bundle: a reference just stored by putAsset
  // and the path of a shipped file.
  value("saveImportedPackage", {{"value", packageShowing("s-1", {ref, "/demo/transport.svg"})}});
  EXPECT_TRUE(inLibrary("s-1"));

  // The first image is stored and only the second is gone: one missing medium refuses the whole
  // package, and the message names it.
  EXPECT_EQ(refusal("saveImportedPackage", {{"value", packageShowing("s-2", {ref, "asset:gone"})}}),
            "Missing local file: asset:gone");
  EXPECT_FALSE(inLibrary("s-2"));
  EXPECT_EQ(refusal("saveImportedPackage", {{"value", package("s-3", Json::object())}}),
            "At least one section is required.");
}

TEST_F(SingleSectionOperations, SavesABundlesMediaWithThePackageAndKeepsThemThroughARefusal) {
  stage("asset:b1", "chart");
  stage("asset:spare", "unused");
  // A staged medium can be read back with its type before any save.
  Answer shown = callRaw("stagedAssetBlob", "", {{"ref", "asset:b1"}});
  ASSERT_TRUE(shown.ok());
  EXPECT_EQ(shown.body, "chart");
  EXPECT_EQ(shown.contentType, "image/png");

  // A medium neither stored nor bundled: refused before the staging is touched.
  EXPECT_EQ(refusal("saveImportedPackage",
                    {{"value", packageShowing("b-1", {"asset:b1", "asset:other"})}, {"bundleMedia", {"asset:b1"}}}),
            "Missing local file: asset:other");
  // Staged but not among the bundle's media: not counted.
  EXPECT_EQ(refusal("saveImportedPackage",
                    {{"value", packageShowing("b-1", {"asset:spare"})}, {"bundleMedia", {"asset:b1"}}}),
            "Missing local file: asset:spare");
  // Both refusals left the staging as it was, so the save below can succeed without staging the
  // file again.
  EXPECT_TRUE(callRaw("stagedAssetBlob", "", {{"ref", "asset:b1"}}).ok());

  value("saveImportedPackage",
        {{"value", packageShowing("b-1", {"asset:b1"})}, {"bundleMedia", {"asset:b1", "asset:spare"}}});
  EXPECT_TRUE(inLibrary("b-1"));
  // The package shows only asset:b1, so asset:spare can have reached the store only through the
  // bundleMedia list. getAssetBlob reads the store, stagedAssetBlob the staging.
  Answer bytes = callRaw("getAssetBlob", "", {{"ref", "asset:spare"}});
  EXPECT_EQ(bytes.body, "unused") << "every medium of the bundle is stored";
  // The save takes the media out of the staging, so a later read there fails.
  EXPECT_EQ(refusal("stagedAssetBlob", {{"ref", "asset:b1"}}), "Missing staged file: asset:b1");

  // Once stored, the same package saves again without a bundle.
  value("saveImportedPackage", {{"value", packageShowing("b-1", {"asset:b1"})}});
}

}  // namespace
}  // namespace tavrin::testing
