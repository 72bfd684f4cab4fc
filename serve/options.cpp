#include "serve/options.hpp"

#include <charconv>

namespace tavrin::serve {

namespace {

bool isTokenCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == '.' || c == '~';
}

}  // namespace

Result<Options> parseOptions(const std::vector<std::string>& arguments) {
  Options options;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& name = arguments[i];
    if (name == "--storage-faults") {
      options.storageFaults = true;
      continue;
    }
    if (name != "--data" && name != "--port" && name != "--token") return Failure::error("unknown option " + name);
    if (i + 1 >= arguments.size()) return Failure::error(name + " needs a value");
    const std::string& value = arguments[++i];
    if (name == "--data") {
      options.dataDir = value;
    } else if (name == "--port") {
      int port = -1;
      auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), port);
      if (error != std::errc() || end != value.data() + value.size() || port < 0 || port > 65535)
        return Failure::error("--port takes a number from 0 to 65535");
      options.port = port;
    } else {
      // The token travels in an address and a header; characters outside the
      // unreserved set would need escaping in one and not the other.
      if (value.size() < 16) return Failure::error("--token must be at least 16 characters");
      for (char c : value)
        if (!isTokenCharacter(c)) return Failure::error("--token may hold only letters, digits and - _ . ~");
      options.token = value;
    }
  }
  if (options.dataDir.empty()) return Failure::error("--data is required");
  return options;
}

}  // namespace tavrin::serve
