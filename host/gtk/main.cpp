#include <gtk/gtk.h>
#include <sys/stat.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "api/dispatcher.hpp"
#include "host/app_requests.hpp"
#include "host/command_line.hpp"
#include "host/data_folder.hpp"
#include "host/gtk/application.hpp"
#include "host/host_log.hpp"

namespace {

int unableToStart(const std::string& reason) {
  std::fprintf(stderr, "Unable to start Borvan Simulator: %s\n", reason.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tavrin;
  // Whatever this process creates (databases, their logs, a folder) is the
  // user's alone.
  ::umask(077);
  // Our own options come before any toolkit is started: they need no display,
  // and GApplication, which would take them for its own, never sees them.
  Result<host::CommandLine> command = host::readCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!command.ok()) {
    std::cerr << "tavrin: " << command.failure().message << "\n";
    return 2;
  }
  using Action = host::CommandLine::Action;
  if (command.value().action == Action::Help) return std::cout << host::helpText(), 0;
  if (command.value().action == Action::Version) return std::cout << host::versionText(), 0;
  g_set_prgname("tavrin");
  g_set_application_name("Tavrin");

  if (!host::interfaceFilesPresent()) return unableToStart("The interface files are missing from this build.");
  Result<std::string> dataFolder = host::ensureDataFolder();
  if (!dataFolder.ok()) return unableToStart(dataFolder.failure().message);
  if (command.value().action != Action::OpenWindow) return host::runDataCommand(command.value(), dataFolder.value());
  host::hostLog("data-folder " + dataFolder.value());
  if (!gtk_init_check()) {
    const char* display = g_getenv("DISPLAY");
    return unableToStart(std::string("Cannot open the display") +
                         (display != nullptr ? std::string(" ") + display : std::string()) + ".");
  }

  host::gtk::Application application(dataFolder.value());
  // Only the program's name: every argument has been read above.
  Result<int> status = application.run(1, argv);
  if (!status.ok()) return unableToStart(status.failure().message);
  return status.value();
}
