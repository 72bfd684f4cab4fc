// Restores a backup into a data folder, or undoes the folder's last restore,
// and is killed in the middle of it: every rename the process makes is
// counted, and right after the KILL_AFTER-th has returned the process kills
// itself with SIGKILL, as a crash or a power cut would stop it between two of
// the swap's steps.
// Usage: tavrin_restore_child DATA_FOLDER BACKUP_FILE|--undo KILL_AFTER
//   prints "restored" (or "undone") if it finished before the kill came.
#include <dlfcn.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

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
    std::fprintf(stderr, "usage: tavrin_restore_child DATA_FOLDER BACKUP_FILE|--undo KILL_AFTER\n");
    return 2;
  }
  tavrin::Engine engine(argv[1]);
  if (!engine.ownsDataFolder()) {
    std::fprintf(stderr, "%s\n", engine.lockRefusal()->message.c_str());
    return 1;
  }
  killAfter = std::atol(argv[3]);
  const bool undo = std::strcmp(argv[2], "--undo") == 0;
  auto swapped = undo ? engine.undoLastRestore(nullptr) : engine.restoreBackup(argv[2], argv[2], nullptr);
  killAfter = -1;
  if (!swapped.ok()) {
    std::fprintf(stderr, "%s\n", swapped.failure().message.c_str());
    return 1;
  }
  std::printf(undo ? "undone\n" : "restored\n");
  return 0;
}
