#pragma once

#include <atomic>

namespace tavrin::host {

// The host's only state. False until the interface has stopped any recording
// and drained its writes; then set once and never reset. Every thread that
// reads it (window handlers, signal handlers, confirm_exit) uses sequentially
// consistent operations so no quit can slip past a confirmation or ahead of it.
inline std::atomic<bool> EXIT_READY{false};

enum class ExitDecision { Refuse, Proceed };

// A window close never ends the process by itself: the interface must have a
// chance to save, and only confirm_exit ends the run.
inline ExitDecision decideWindowClose() { return ExitDecision::Refuse; }

// Any other request to end the application (menu, shortcut, signal, the one
// raised by confirm_exit itself) passes only once the interface has confirmed.
inline ExitDecision decideApplicationExit() {
  return EXIT_READY.load(std::memory_order_seq_cst) ? ExitDecision::Proceed : ExitDecision::Refuse;
}

inline void confirmExit() { EXIT_READY.store(true, std::memory_order_seq_cst); }

}  // namespace tavrin::host
