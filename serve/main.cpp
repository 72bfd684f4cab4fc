// tavrin-serve: the engine and interface for an ordinary browser on this machine.
#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <random>
#include <thread>

#include "api/dispatcher.hpp"
#include "api/test_clock_operations.hpp"
#include "core/data_folder.hpp"
#include "core/engine.hpp"
#include "core/store/offset_time_source.hpp"
#include "files/file_table.hpp"
#include "files/shipped_media.hpp"
#include "serve/loopback_server.hpp"
#include "serve/options.hpp"

namespace {

std::string randomToken() {
  std::random_device source;  // reads the kernel's random source
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string token;
  for (int i = 0; i < 32; ++i) token += kDigits[source() % 16];
  return token;
}

int fail(const std::string& message) {
  std::cerr << "tavrin-serve: " << message << "\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Whatever this process creates (databases, their logs, a folder) is the
  // user's alone.
  ::umask(077);
  std::optional<std::string> environmentToken;
  if (char* value = std::getenv(tavrin::serve::kTokenVariable)) {
    environmentToken = value;
    // The value points into the environment block the process started with,
    // which /proc/PID/environ shows for as long as the process runs; removing
    // the variable only takes it out of the list. Its bytes are overwritten
    // first, so the token is not left there.
    std::memset(value, 0, std::strlen(value));
  }
  // Nothing this process starts needs the token.
  ::unsetenv(tavrin::serve::kTokenVariable);
  auto options = tavrin::serve::parseOptions(std::vector<std::string>(argv + 1, argv + argc), environmentToken);
  if (!options.ok()) {
    std::cerr << "tavrin-serve: " << options.failure().message << "\n" << tavrin::serve::kUsage << "\n";
    return 2;
  }
  if (options.value().help) {
    std::cout << tavrin::serve::kUsage << "\n\n" << tavrin::serve::kHelp << "\n";
    return 0;
  }
  if (options.value().version) {
    std::cout << "tavrin-serve " << TAVRIN_VERSION << "\n";
    return 0;
  }
  if (tavrin::files::entryCount() == 0) return fail("the interface's file table is empty");
  if (auto prepared = tavrin::prepareDataFolder(options.value().dataDir); !prepared.ok())
    return fail(prepared.failure().message);

  // Signals are taken by a waiting thread so that shutdown runs as ordinary code.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  tavrin::EngineSettings settings;
  settings.shippedFiles = tavrin::files::shippedMedia();
  // Made in every run, given to the engine only when a test asks for it.
  tavrin::store::OffsetTimeSource testClock(tavrin::store::systemTimeSource());
  if (options.value().testClock) settings.time = &testClock;
  if (options.value().storageFaults) {
    settings.faults = std::make_shared<tavrin::store::StorageFaults>();
    sigaddset(&signals, SIGUSR1);
    sigaddset(&signals, SIGUSR2);
  }
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  tavrin::Engine engine(options.value().dataDir, settings);
  // Still served: the pages must be able to tell the user why nothing opens.
  if (!engine.ownsDataFolder())
    std::cerr << "tavrin-serve: " << options.value().dataDir.string()
              << " is in use by another instance; every page will show \"" << engine.lockRefusal()->message << "\"\n";
  tavrin::api::Dispatcher dispatcher(engine);
  if (options.value().testClock) tavrin::api::registerTestClockOperations(dispatcher, engine, testClock);
  std::string token = options.value().token.empty() ? randomToken() : options.value().token;
  tavrin::serve::LoopbackServer server(dispatcher, token);
  auto port = server.bind(options.value().port);
  if (!port.ok()) return fail(port.failure().message);

  std::cout << server.address() << std::endl;

  std::thread signalWaiter([&] {
    int received = 0;
    for (;;) {
      sigwait(&signals, &received);
      if (received != SIGUSR1 && received != SIGUSR2) break;
      settings.faults->failWrites = received == SIGUSR1;
      // A test waits for this line before it acts on the changed storage.
      std::cerr << (received == SIGUSR1 ? "tavrin-serve: storage writes now fail\n"
                                        : "tavrin-serve: storage writes now succeed\n")
                << std::flush;
    }
    // Every document reader is killed first, so no call waits on a bomb;
    // every page's live link ends next; stop() then hangs up idle and slow
    // connections.
    engine.stopDocumentReaders();
    engine.releaseWaiters();
    server.stop();
  });
  server.run();
  // run() also returns when listening fails; wake the waiter so it can be joined.
  pthread_kill(signalWaiter.native_handle(), SIGTERM);
  signalWaiter.join();
  return 0;
}
