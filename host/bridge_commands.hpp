#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace tavrin::host {

// The name of the page's one message handler: window.webkit.messageHandlers.tavrin.
inline constexpr std::string_view kBridgeHandlerName = "tavrin";

// Everything the page may ask of the host. A name not in this list is refused,
// so nothing is granted by accident when a backend grows a new facility.
enum class BridgeCommand {
  ConfirmExit,
  SaveDialog,
  WriteFile,
  MessageDialog,
  SetFullscreen,
  IsFullscreen,
  Listen,
  Unlisten,
  ExportBundle,
  BackupData,
  RestoreBackup,
  AddSourceFolder,
};

std::optional<BridgeCommand> bridgeCommandNamed(std::string_view name);
std::string_view bridgeCommandName(BridgeCommand command);

// Paths the user chose in a save dialog during this run. Choosing a path is
// what grants the page the right to write that one file; nothing else is
// writable, and nothing is ever readable.
class GrantedPaths {
 public:
  void grant(std::string path) { paths_.insert(std::move(path)); }
  bool isGranted(std::string_view path) const { return paths_.find(path) != paths_.end(); }

 private:
  std::set<std::string, std::less<>> paths_;
};

// The script added at document start to every page: the page's alert becomes
// the host's modal message dialog. Its reply is awaited by nobody, because an
// alert has no result the page could use.
std::string_view startScript();

}  // namespace tavrin::host
