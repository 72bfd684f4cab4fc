// Where the engine may keep its files, and how private they are.
#include "core/data_folder.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "api/dispatcher.hpp"
#include "core/engine.hpp"
#include "tests/support/store_fixture.hpp"

namespace tavrin::testing {
namespace {

namespace fs = std::filesystem;

unsigned modeOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

void touch(const fs::path& file) { std::ofstream(file) << "x"; }

// The engine's modes must not depend on the umask it happens to run under:
// the fronts narrow it, but a test or an embedding program may not.
class OpenUmask {
 public:
  OpenUmask() : previous_(::umask(022)) {}
  ~OpenUmask() { ::umask(previous_); }

 private:
  mode_t previous_;
};

class DataFolder : public ::testing::Test {
 protected:
  // Writes one record and waits for it, so the database and its log exist.
  static void writeThrough(Engine& engine) {
    api::Dispatcher dispatcher(engine);
    api::Response put = dispatcher.handle(api::Request{"putRecord", R"({"key": "k", "value": 1})", {}});
    ASSERT_EQ(put.status, 200) << put.body;
    ASSERT_EQ(dispatcher.handle(api::Request{"putJournal", R"({"name": "n", "value": 1})", {}}).status, 200);
  }

  TempFolder base_;
};

TEST_F(DataFolder, AMissingFolderIsCreatedPrivateWithPrivateDatabases) {
  OpenUmask umask;
  fs::path folder = base_.path() / "new" / "data";
  {
    Engine engine(folder);
    ASSERT_TRUE(engine.ownsDataFolder()) << engine.lockRefusal()->message;
    writeThrough(engine);
    EXPECT_EQ(modeOf(folder), 0700u);
    for (const char* name : {"borvan-local-v2.sqlite", "borvan-local-v2.sqlite-wal", "borvan-local-v2.sqlite-shm",
                             "preferences.sqlite", "preferences.sqlite-wal", "preferences.sqlite-shm", "instance.lock"})
      EXPECT_EQ(modeOf(folder / name), 0600u) << name;
  }
  // Nothing of the user's own is left inside a folder they did not make.
  for (const auto& entry : fs::directory_iterator(folder)) EXPECT_TRUE(isTavrinFile(entry.path().filename().string()));
}

TEST_F(DataFolder, AnExistingFolderKeepsItsModeAndGetsPrivateDatabases) {
  OpenUmask umask;
  for (unsigned mode : {0755u, 0750u, 0700u}) {
    fs::path folder = base_.path() / ("chosen-" + std::to_string(mode));
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(folder.c_str(), mode), 0);
    Engine engine(folder);
    ASSERT_TRUE(engine.ownsDataFolder());
    writeThrough(engine);
    EXPECT_EQ(modeOf(folder), mode);
    EXPECT_EQ(modeOf(Engine::databaseFile(folder)), 0600u);
  }
}

// A Tavrin folder is one that holds any file the engine leaves, even when a
// crash or a tool removed the others; anything else in a folder is the
// user's, and the engine stays out.
TEST_F(DataFolder, AnExistingFolderIsAcceptedWhenEmptyOrTavrinsAndRefusedOtherwise) {
  struct Case {
    std::vector<std::string> files;
    bool accepted;
  } cases[] = {
      {{}, true},
      {{"instance.lock"}, true},
      {{"borvan-local-v2.sqlite"}, true},
      {{"borvan-local-v2.sqlite-wal", "notes.txt"}, true},
      {{"preferences.sqlite-shm"}, true},
      {{"preferences.sqlite-journal"}, true},
      {{"notes.txt"}, false},
      {{".hidden"}, false},
      {{"borvan-local-v2.sqlite.bak"}, false},
      {{"instance.lock~"}, false},
      {{"sub/"}, false},
  };
  int index = 0;
  for (const Case& c : cases) {
    fs::path folder = base_.path() / ("case-" + std::to_string(++index));
    fs::create_directory(folder);
    for (const std::string& name : c.files) {
      if (name.back() == '/')
        fs::create_directory(folder / name);
      else
        touch(folder / name);
    }
    Result<Unit> prepared = prepareDataFolder(folder);
    EXPECT_EQ(prepared.ok(), c.accepted) << index;
    if (!c.accepted) {
      EXPECT_EQ(prepared.failure().message,
                "The data folder " + folder.string() + " is not empty and holds no Tavrin data.");
    }
  }
}

TEST_F(DataFolder, AnEngineOnAForeignFolderTouchesNothingAndRefusesEveryStoredOperation) {
  fs::path folder = base_.path() / "documents";
  fs::create_directory(folder);
  ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
  touch(folder / "thesis.odt");

  Engine engine(folder);
  ASSERT_FALSE(engine.ownsDataFolder());
  std::string refusal = "The data folder " + folder.string() + " is not empty and holds no Tavrin data.";
  EXPECT_EQ(engine.lockRefusal()->message, refusal);
  api::Dispatcher dispatcher(engine);
  Answer answer = toAnswer(dispatcher.handle(api::Request{"getRecord", R"({"key": "k"})", {}}));
  EXPECT_EQ(answer.status, 409);
  EXPECT_EQ(answer.message, refusal);

  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(folder)) left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"thesis.odt"});
  EXPECT_EQ(modeOf(folder), 0755u);
}

TEST_F(DataFolder, AnExistingTavrinFolderOpensWithItsData) {
  fs::path folder = base_.path() / "tavrin";
  {
    Engine engine(folder);
    writeThrough(engine);
  }
  Engine engine(folder);
  ASSERT_TRUE(engine.ownsDataFolder());
  api::Dispatcher dispatcher(engine);
  Answer answer = toAnswer(dispatcher.handle(api::Request{"getRecord", R"({"key": "k"})", {}}));
  EXPECT_EQ(answer.value, 1);
}

TEST_F(DataFolder, APathThatIsNotAFolderIsRefused) {
  fs::path file = base_.path() / "file";
  touch(file);
  Result<Unit> prepared = prepareDataFolder(file);
  ASSERT_FALSE(prepared.ok());
  EXPECT_EQ(prepared.failure().message, "The data folder " + file.string() + " is not a folder.");
}

}  // namespace
}  // namespace tavrin::testing
