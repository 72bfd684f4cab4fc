/*
 * Turns the command line into an Options value, or into a Failure whose message main prints above
 * the usage text. parseOptions walks the arguments once and only notes the token file's path; the
 * file is read after the loop, so a mistake in the arguments is reported before the file is
 * touched. Tokens from the file and from the environment both pass through checkedToken and so
 * meet the same rules.
 */
#include "serve/options.hpp"

#include <sys/stat.h>

#include <charconv>
#include <fstream>

namespace tavrin::serve {

namespace {

bool isTokenCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == '.' || c == '~';
}

// The token travels in an address and a header; characters outside the
// unreserved set would need escaping in one and not the other.
Result<std::string> checkedToken(std::string token, const std::string& source) {
  if (token.size() < 16) return Failure::error("the token in " + source + " must be at least 16 characters");
  for (char c : token)
    if (!isTokenCharacter(c))
      return Failure::error("the token in " + source + " may hold only letters, digits and - _ . ~");
  return token;
}

// The file's first line, which must not be readable by other users: a token
// others can read opens the engine to them.
Result<std::string> readTokenFile(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return Failure::error("cannot read --token-file " + path);
  // Mode 0640 leaves 040 under this mask and is refused; 0600 leaves 0 and passes.
  if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0)
    return Failure::error("--token-file " + path + " must be readable by its owner only (chmod 600)");
  std::ifstream file(path);
  std::string line;
  if (!file || !std::getline(file, line)) return Failure::error("cannot read --token-file " + path);
  // getline drops the "\n" but leaves the "\r" of a CRLF file, which checkedToken would refuse.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return checkedToken(std::move(line), "--token-file " + path);
}

}  // namespace

Result<Options> parseOptions(const std::vector<std::string>& arguments, std::optional<std::string> environmentToken) {
  Options options;
  std::optional<std::string> tokenFile;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& name = arguments[i];
    if (name == "--storage-faults") {
      options.storageFaults = true;
      continue;
    }
    if (name == "--test-clock") {
      options.testClock = true;
      continue;
    }
    // Answered at once, so --data is not needed and later arguments go unread; a mistake in an
    // earlier one is still reported.
    if (name == "--help" || name == "-h") {
      options.help = true;
      return options;
    }
    if (name == "--version") {
      options.version = true;
      return options;
    }
    if (name == "--token")
      return Failure::error(
          std::string("--token is not taken: every user of the machine can read a command line. Use ") +
          kTokenVariable + " or --token-file");
    if (name != "--data" && name != "--port" && name != "--token-file") return Failure::error("unknown option " + name);
    if (i + 1 >= arguments.size()) return Failure::error(name + " needs a value");
    const std::string& value = arguments[++i];
    if (name == "--data") {
      options.dataDir = value;
    } else if (name == "--port") {
      int port = -1;
      auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), port);
      // from_chars stops at the first character that is not part of the number, so the end is
      // checked too: "80x" reads as 80 but is refused.
      if (error != std::errc() || end != value.data() + value.size() || port < 0 || port > 65535)
        return Failure::error("--port takes a number from 0 to 65535");
      options.port = port;
    } else {
      tokenFile = value;
    }
  }
  if (options.dataDir.empty()) return Failure::error("--data is required");
  // With neither source the token stays empty and main makes a random one. A variable set to
  // nothing still counts as given, and fails the length check.
  if (tokenFile)
    options.token = TAVRIN_TRY(readTokenFile(*tokenFile));
  else if (environmentToken)
    options.token = TAVRIN_TRY(checkedToken(std::move(*environmentToken), kTokenVariable));
  return options;
}

}  // namespace tavrin::serve
