/*
 * Maps command names sent by a page to the host's enum values and back, with one table serving
 * both directions, and supplies the script that turns a page's alert into one of those commands.
 * The script posts its command name as literal text, so that text has to match the table's row for
 * it.
 */
#include "host/bridge_commands.hpp"

#include <array>
#include <utility>

namespace tavrin::host {

namespace {

// A row beyond the stated size does not compile, but a missing one does: the spare slot becomes
// ConfirmExit with an empty name, which an empty request would then match.
constexpr std::array<std::pair<BridgeCommand, std::string_view>, 12> kCommands{{
    {BridgeCommand::ConfirmExit, "confirm_exit"},
    {BridgeCommand::SaveDialog, "save_dialog"},
    {BridgeCommand::WriteFile, "write_file"},
    {BridgeCommand::MessageDialog, "message_dialog"},
    {BridgeCommand::SetFullscreen, "set_fullscreen"},
    {BridgeCommand::IsFullscreen, "is_fullscreen"},
    {BridgeCommand::Listen, "listen"},
    {BridgeCommand::Unlisten, "unlisten"},
    {BridgeCommand::ExportBundle, "export_bundle"},
    {BridgeCommand::BackupData, "backup_data"},
    {BridgeCommand::RestoreBackup, "restore_backup"},
    {BridgeCommand::AddSourceFolder, "add_source_folder"},
}};

}  // namespace

std::optional<BridgeCommand> bridgeCommandNamed(std::string_view name) {
  for (const auto& [command, commandName] : kCommands) {
    if (commandName == name) return command;
  }
  return std::nullopt;
}

std::string_view bridgeCommandName(BridgeCommand command) {
  for (const auto& [known, name] : kCommands) {
    if (known == command) return name;
  }
  return "unknown";
}

std::string_view startScript() {
  // Without the bridge the script returns early and the page keeps its own alert. The argument
  // count is tested because String(undefined) would show "undefined" for a bare alert().
  return R"JS((() => {
  const handlers = window.webkit && window.webkit.messageHandlers;
  const bridge = handlers && handlers.tavrin;
  if (!bridge) return;
  window.alert = function alert(message) {
    const text = arguments.length === 0 ? "" : String(message);
    bridge.postMessage({ cmd: "message_dialog", message: text }).catch(() => {});
  };
})();
)JS";
}

}  // namespace tavrin::host
