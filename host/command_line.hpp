#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/common/result.hpp"

namespace tavrin::host {

// What the user asked of `tavrin` on its command line. Read before any window
// toolkit starts, so --help, --version, --backup and --restore need no display
// and no toolkit sees an option of ours.
struct CommandLine {
  enum class Action { OpenWindow, Help, Version, BackUp, Restore };
  Action action = Action::OpenWindow;
  // The backup to write or to restore, made absolute.
  std::filesystem::path file;
};

// `arguments` without the program's name.
Result<CommandLine> readCommandLine(const std::vector<std::string>& arguments);

std::string helpText();
std::string versionText();

// Runs --backup or --restore on `dataFolder` with an engine of its own, which
// takes the folder's lock like any other: while the application (or a
// tavrin-serve) works on the folder, the command is refused and says what to
// do instead. Prints what happened; answers the process status.
int runDataCommand(const CommandLine& command, const std::filesystem::path& dataFolder);

}  // namespace tavrin::host
