// Restores a backup into a data folder and is killed in the middle of it:
// every rename the process makes is counted, and right after the KILL_AFTER-th
// has returned the process kills itself with SIGKILL, as a crash or a power
// cut would stop it between two of the swap's steps.
// Usage: tavrin_restore_child DATA_FOLDER BACKUP_FILE KILL_AFTER
//   prints "restored" if the restore finished before the kill came.
#include <dlfcn.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>

#include "core/engine.hpp"

namespace {

long killAfter = -1;
long renames = 0;

}  // namespace

// Stands in front of the C library's rename, which the standard library's
// filesystem calls reach.
extern "C" int rename(const char* from, const char* to) {
  using Rename = int (*)(const char*, const char*);
  static Rename real = reinterpret_cast<Rename>(dlsym(RTLD_NEXT, "rename"));
  int result = real(from, to);
  if (killAfter >= 0 && ++renames == killAfter) ::raise(SIGKILL);
  return result;
}

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: tavrin_restore_child DATA_FOLDER BACKUP_FILE KILL_AFTER\n");
    return 2;
  }
  tavrin::Engine engine(argv[1]);
  if (!engine.ownsDataFolder()) {
    std::fprintf(stderr, "%s\n", engine.lockRefusal()->message.c_str());
    return 1;
  }
  killAfter = std::atol(argv[3]);
  auto restored = engine.restoreBackup(argv[2], argv[2], nullptr);
  killAfter = -1;
  if (!restored.ok()) {
    std::fprintf(stderr, "%s\n", restored.failure().message.c_str());
    return 1;
  }
  std::printf("restored\n");
  return 0;
}
