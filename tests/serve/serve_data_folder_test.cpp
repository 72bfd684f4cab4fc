// tavrin-serve as a real process on the folder given with --data: a new
// folder and its databases private to the user, a folder of other files refused.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/store_fixture.hpp"

extern char** environ;

namespace tavrin::testing {
namespace {

namespace fs = std::filesystem;

// tavrin-serve with its standard output and error on one pipe.
class ServeProcess {
 public:
  explicit ServeProcess(const fs::path& data) {
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<std::string> arguments = {TAVRIN_SERVE, "--data", data.string(), "--port", "0"};
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    EXPECT_EQ(posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    output_ = ::fdopen(fds[0], "r");
  }
  ~ServeProcess() {
    if (pid_ > 0) stop();
    if (output_) std::fclose(output_);
  }

  // The next line written, without its line feed; empty once the process has ended.
  std::string nextLine() {
    std::string line;
    for (int c; (c = std::fgetc(output_)) != EOF && c != '\n';) line.push_back(static_cast<char>(c));
    return line;
  }
  // The exit status after SIGTERM, or after the process ended by itself.
  int stop() {
    ::kill(pid_, SIGTERM);
    return wait();
  }
  int wait() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
  }

 private:
  pid_t pid_ = -1;
  FILE* output_ = nullptr;
};

unsigned modeOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

TEST(ServeDataFolder, ANewFolderAndItsDatabasesArePrivate) {
  TempFolder base;
  fs::path folder = base.path() / "data";
  ServeProcess serve(folder);
  // The address is printed once the engine has opened its databases.
  EXPECT_EQ(serve.nextLine().rfind("http://127.0.0.1:", 0), 0u);
  EXPECT_EQ(modeOf(folder), 0700u);
  for (const char* name : {"borvan-local-v2.sqlite", "borvan-local-v2.sqlite-wal", "borvan-local-v2.sqlite-shm",
                           "preferences.sqlite", "instance.lock"})
    EXPECT_EQ(modeOf(folder / name), 0600u) << name;
  int status = serve.stop();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(ServeDataFolder, AFolderOfOtherFilesIsRefusedAndLeftAsItWas) {
  TempFolder base;
  fs::path folder = base.path() / "documents";
  fs::create_directory(folder);
  ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
  std::ofstream(folder / "thesis.odt") << "mine";

  ServeProcess serve(folder);
  EXPECT_EQ(serve.nextLine(),
            "tavrin-serve: The data folder " + folder.string() + " is not empty and holds no Tavrin data.");
  int status = serve.wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  EXPECT_EQ(modeOf(folder), 0755u);
  EXPECT_FALSE(fs::exists(folder / "instance.lock"));
}

}  // namespace
}  // namespace tavrin::testing
