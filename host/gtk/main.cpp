/*
 * Starts the process in steps that each end with a message on stderr and exit code 1 when they
 * fail. The interface files and the data folder are checked before GTK is initialized, so those
 * failures are reported even without a display. The application then runs with that folder, and
 * its status becomes the exit code.
 */
#include <gtk/gtk.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "api/dispatcher.hpp"
#include "host/app_requests.hpp"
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
  g_set_prgname("tavrin");
  g_set_application_name("Tavrin");

  if (!host::interfaceFilesPresent()) return unableToStart("The interface files are missing from this build.");
  Result<std::string> dataFolder = host::ensureDataFolder();
  if (!dataFolder.ok()) return unableToStart(dataFolder.failure().message);
  host::hostLog("data-folder " + dataFolder.value());
  // Unlike gtk_init, this returns FALSE when no display opens, which leaves room for a message of
  // our own.
  if (!gtk_init_check()) {
    const char* display = g_getenv("DISPLAY");
    return unableToStart(std::string("Cannot open the display") +
                         (display != nullptr ? std::string(" ") + display : std::string()) + ".");
  }

  host::gtk::Application application(dataFolder.value());
  Result<int> status = application.run(argc, argv);
  if (!status.ok()) return unableToStart(status.failure().message);
  return status.value();
}
