#include "serve/options.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "tests/support/store_fixture.hpp"

namespace tavrin::serve {
namespace {

constexpr const char* kGoodToken = "0123456789abcdef-token";

class TokenOptions : public ::testing::Test {
 protected:
  std::string tokenFile(const std::string& text, mode_t mode) {
    std::string path = (folder_.path() / ("token-" + std::to_string(files_++))).string();
    std::ofstream(path) << text;
    ::chmod(path.c_str(), mode);
    return path;
  }
  testing::TempFolder folder_;
  int files_ = 0;
};

TEST_F(TokenOptions, TheTokenComesFromAPrivateFileOrTheEnvironmentNeverTheCommandLine) {
  std::string privateFile = tokenFile(std::string(kGoodToken) + "\n", 0600);
  std::string otherFile = tokenFile("another-token-0123456789\n", 0400);
  struct Case {
    std::vector<std::string> arguments;
    std::optional<std::string> environment;
    std::string token;  // the token chosen, or the start of the refusal
    bool ok;
  } cases[] = {
      {{"--data", "d"}, std::nullopt, "", true},
      {{"--data", "d"}, kGoodToken, kGoodToken, true},
      {{"--data", "d", "--token-file", privateFile}, std::nullopt, kGoodToken, true},
      {{"--data", "d", "--token-file", otherFile}, kGoodToken, "another-token-0123456789", true},
      {{"--data", "d", "--token", kGoodToken}, std::nullopt, "--token is not taken", false},
      {{"--data", "d", "--token-file", tokenFile(kGoodToken, 0644)}, std::nullopt, "--token-file", false},
      {{"--data", "d", "--token-file", tokenFile("short\n", 0600)}, std::nullopt, "the token in --token-file", false},
      {{"--data", "d", "--token-file", tokenFile("", 0600)}, std::nullopt, "cannot read --token-file", false},
      {{"--data", "d", "--token-file", (folder_.path() / "absent").string()}, std::nullopt, "cannot read", false},
      {{"--data", "d"}, "has spaces in it, sixteen+", "the token in TAVRIN_SERVE_TOKEN may hold only", false},
      {{"--data", "d"}, "", "the token in TAVRIN_SERVE_TOKEN must be at least 16", false},
      {{"--data", "d", "--token-file"}, std::nullopt, "--token-file needs a value", false},
  };
  for (const Case& c : cases) {
    Result<Options> options = parseOptions(c.arguments, c.environment);
    std::string shown = c.arguments.back() + " / " + c.environment.value_or("(unset)");
    ASSERT_EQ(options.ok(), c.ok) << shown << (options.ok() ? "" : ": " + options.failure().message);
    if (c.ok)
      EXPECT_EQ(options.value().token, c.token) << shown;
    else
      EXPECT_EQ(options.failure().message.rfind(c.token, 0), 0u) << shown << ": " << options.failure().message;
  }
}

// The test-only switches are off unless named, each on its own.
TEST(TestOnlyOptions, AreOffUnlessNamed) {
  struct Case {
    std::vector<std::string> arguments;
    bool storageFaults;
    bool testClock;
  } cases[] = {
      {{"--data", "d"}, false, false},
      {{"--data", "d", "--test-clock"}, false, true},
      {{"--test-clock", "--data", "d"}, false, true},
      {{"--data", "d", "--storage-faults"}, true, false},
      {{"--storage-faults", "--data", "d", "--port", "0", "--test-clock"}, true, true},
  };
  for (const Case& c : cases) {
    Result<Options> options = parseOptions(c.arguments);
    ASSERT_TRUE(options.ok()) << options.failure().message;
    EXPECT_EQ(options.value().storageFaults, c.storageFaults) << c.arguments.size();
    EXPECT_EQ(options.value().testClock, c.testClock) << c.arguments.size();
  }
  for (const char* wrong : {"--test-clock=1", "--testclock", "--test-clocks"}) {
    Result<Options> options = parseOptions({"--data", "d", wrong});
    ASSERT_FALSE(options.ok()) << wrong;
    EXPECT_EQ(options.failure().message, std::string("unknown option ") + wrong);
  }
}

}  // namespace
}  // namespace tavrin::serve
