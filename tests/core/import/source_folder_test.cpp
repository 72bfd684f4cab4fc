// A folder chosen in the window's own folder chooser, added as one pick.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/import/source_folder.hpp"
#include "tests/support/document_readers.hpp"
#include "tests/support/store_fixture.hpp"

namespace tavrin::import {
namespace {

// The parent folders are made first because an ofstream cannot create them. The stream is a
// temporary, closed at the end of its statement, so the bytes are on disk before the folder is
// read.
void write(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(SourceFolder, AddsEveryNestedFileByItsPathInNameOrder) {
  testing::TempFolder temp;
  std::filesystem::path folder = temp.path() / "Test 6";
  // Written in the order reading, audio, metadata and expected back as audio, metadata, reading,
  // so the order of creation cannot pass for the sorted one.
  write(folder / "reading" / "reading.txt", "1. Where?");
  write(folder / "audio" / "Part 3.M4A", "m4a");
  write(folder / "metadata.json", R"({"formatVersion": 2, "book": "B", "sections": {}})");
  content::AssetStaging staging;
  std::vector<AddedFile> added = addSourceFolder(folder, staging, testing::documentReaders()).value();
  ASSERT_EQ(added.size(), 3u);
  // Names start at the chosen folder's own name, without the path above it.
  EXPECT_EQ(added[0].file.name, "Test 6/audio/Part 3.M4A");
  EXPECT_EQ(added[0].file.type, "audio/mp4");
  EXPECT_EQ(added[0].file.part, 3);
  EXPECT_TRUE(staging.holds(added[0].file.ref));
  EXPECT_EQ(added[1].file.name, "Test 6/metadata.json");
  EXPECT_EQ(added[1].details->book, "B");
  EXPECT_EQ(added[2].file.name, "Test 6/reading/reading.txt");
  EXPECT_EQ(added[2].file.section, "reading");
}

TEST(SourceFolder, FailsAsAWholeAndStagesNothing) {
  testing::TempFolder temp;
  std::filesystem::path folder = temp.path() / "Test 7";
  write(folder / "a.mp3", "a");
  // The refused kind sorts after a.mp3, and still nothing of a.mp3 stays staged.
  write(folder / "b.zip", "PK");
  content::AssetStaging staging;
  EXPECT_EQ(addSourceFolder(folder, staging, testing::documentReaders()).failure().message,
            "Use PDF, DOCX, TXT or JSON for text extraction. Images and audio are attached as local media.");
  EXPECT_TRUE(staging.takeAll().empty());

  // Refused from its size before any file is read.
  std::filesystem::remove(folder / "b.zip");
  // Growing the file in place puts it one byte over the limit without holding 300 MB in memory.
  std::filesystem::resize_file(folder / "a.mp3", kLargestSourceFile + 1);
  write(folder / "c.txt", "text");
  EXPECT_EQ(addSourceFolder(folder, staging, testing::documentReaders()).failure().message,
            "Test 7/a.mp3 exceeds 300 MB.");
  EXPECT_TRUE(staging.takeAll().empty());
  EXPECT_FALSE(addSourceFolder(temp.path() / "missing", staging, testing::documentReaders()).ok());
}

TEST(SourceFolder, GivesMediaTheTypesABrowserWould) {
  EXPECT_EQ(mediaTypeOfName("a.MP3"), "audio/mpeg");
  EXPECT_EQ(mediaTypeOfName("x/b.jpeg"), "image/jpeg");
  EXPECT_EQ(mediaTypeOfName("c.webp"), "image/webp");
  // A PDF is a document to extract, not a medium, so it gets an empty type here.
  EXPECT_EQ(mediaTypeOfName("d.pdf"), "");
}

}  // namespace
}  // namespace tavrin::import
