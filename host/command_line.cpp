/*
 * Turns the program's arguments into one action with an optional file, supplies the help and
 * version texts, and carries out a backup or restore on a data folder without a window. Parsing
 * touches no data: it yields either a command or a failure whose text ends with the usage line.
 * The data command then opens its own engine, checks that it holds the folder, and reports success
 * on standard output with status 0 or failure on standard error with status 1.
 */
#include "host/command_line.hpp"

#include <iostream>

#include "core/engine.hpp"
#include "core/store/instance_lock.hpp"

namespace tavrin::host {

namespace {

constexpr const char* kVersion = TAVRIN_VERSION;

// Has no final newline, so it can end an error message or be continued by the help text.
std::string usage() { return "usage: tavrin [--help | --version | --backup FILE | --restore FILE]"; }

// The folder is held by a running instance: the command would otherwise
// work on data that changes under it.
std::string inUseAdvice(const CommandLine& command, const std::filesystem::path& dataFolder) {
  const char* item = command.action == CommandLine::Action::BackUp ? "Back up my data…" : "Restore from backup…";
  return "Tavrin is open on the data folder " + dataFolder.string() + ". Use \"" + item +
         "\" in the library's Help while it runs, or quit Tavrin and try again.";
}

}  // namespace

Result<CommandLine> readCommandLine(const std::vector<std::string>& arguments) {
  CommandLine command;
  // No arguments leaves the default action, which opens the window.
  if (arguments.empty()) return command;
  const std::string& name = arguments[0];
  if (name == "--help" || name == "-h")
    command.action = CommandLine::Action::Help;
  else if (name == "--version")
    command.action = CommandLine::Action::Version;
  else if (name == "--backup")
    command.action = CommandLine::Action::BackUp;
  else if (name == "--restore")
    command.action = CommandLine::Action::Restore;
  else
    return Failure::error("unknown option " + name + "\n" + usage());
  bool takesFile = command.action == CommandLine::Action::BackUp || command.action == CommandLine::Action::Restore;
  // The count includes the option itself. For "--backup a b" it is 2 while three arguments came,
  // so the refusal below quotes arguments[2], "b"; for "--help x" it is 1 and "x" is quoted.
  std::size_t expected = takesFile ? 2 : 1;
  // Has to come before arguments[1] is read below.
  if (takesFile && arguments.size() < 2) return Failure::error(name + " needs a file\n" + usage());
  if (arguments.size() > expected) return Failure::error("unexpected argument " + arguments[expected] + "\n" + usage());
  // A relative name is resolved against the working directory at this moment; whether the file
  // exists is not checked here.
  if (takesFile) command.file = std::filesystem::absolute(arguments[1]);
  return command;
}

std::string helpText() {
  return usage() +
         "\n\n"
         "Tavrin is a practice simulator for the Listening, Reading, Writing and Speaking exam.\n"
         "Without options it opens its window (or brings the open one forward).\n"
         "\n"
         "Options:\n"
         "  --backup FILE   write a backup of all your data (tests, answers, essays, recordings,\n"
         "                  history and preferences) to FILE\n"
         "  --restore FILE  replace your data with the backup FILE; the replaced data is kept in\n"
         "                  a dated folder inside the data folder\n"
         "  --help          show this help\n"
         "  --version       show the version\n"
         "\n"
         "The data folder is $XDG_DATA_HOME/tavrin (else ~/.local/share/tavrin). --backup and\n"
         "--restore are refused while Tavrin is open on it: use the items of the same names in\n"
         "the library's Help instead.\n";
}

std::string versionText() { return std::string("Tavrin ") + kVersion + "\n"; }

// Expects a command whose action is BackUp or Restore: any action other than BackUp falls through
// to the restore.
int runDataCommand(const CommandLine& command, const std::filesystem::path& dataFolder) {
  Engine engine(dataFolder);
  if (!engine.ownsDataFolder()) {
    // The refusal is read only once the engine has said it does not own the folder. Only the
    // already-open message is replaced by advice; any other reason is printed as it stands.
    const Failure& refusal = *engine.lockRefusal();
    std::cerr << "tavrin: "
              << (refusal.message == store::kAlreadyOpenMessage ? inUseAdvice(command, dataFolder) : refusal.message)
              << "\n";
    return 1;
  }
  if (command.action == CommandLine::Action::BackUp) {
    Result<Unit> written = engine.backUpData(command.file);
    if (!written.ok()) {
      std::cerr << "tavrin: " << written.failure().message << "\n";
      return 1;
    }
    std::cout << "Backed up " << dataFolder.string() << " to " << command.file.string() << ".\n";
    return 0;
  }
  // On success the result is the folder that now holds the replaced data, which the closing
  // message shows to the user.
  Result<std::filesystem::path> replaced = engine.restoreBackup(command.file, command.file.string(), nullptr);
  if (!replaced.ok()) {
    std::cerr << "tavrin: " << replaced.failure().message << "\n";
    return 1;
  }
  std::cout << "Restored " << command.file.string() << " into " << dataFolder.string()
            << ". The replaced data is kept in " << replaced.value().string() << ".\n";
  return 0;
}

}  // namespace tavrin::host
