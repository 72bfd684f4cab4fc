// Backing up and restoring everything the engine keeps. In the window the
// engine writes and reads the file itself at the path the native save or
// open dialog answers, so a backup never crosses the bridge; in a browser the
// engine answers the backup as a download and takes a restore as an upload.
// A cancelled dialog is no failure; every failure rejects with the engine's
// or the host's own message.
import { callEngine, callEngineWithBytes, downloadFromEngine } from "../shell/engine";
import { hostAvailable, invokeHost } from "../shell/host";
import { saveBlob } from "../shell/saveBlob";
import { fileNameOf } from "./exportTestBundle";

// Used only when an answer names no file, which the engine's never does.
const unnamedBackup = "tavrin-backup.sqlite";

export function readDataFolder(): Promise<string> {
  return callEngine<string>("dataFolder");
}

// True once a backup has been written (false when the dialog was cancelled).
export async function backUpData(): Promise<boolean> {
  if (hostAvailable()) return (await invokeHost("backup_data", {})) !== null;
  const { blob, disposition } = await downloadFromEngine("backUpData");
  await saveBlob(blob, fileNameOf(disposition) ?? unnamedBackup);
  return true;
}

// The folder that keeps the replaced data, or null when the window's dialog
// was cancelled. In a browser the caller has chosen `file` already.
export async function restoreFromBackup(file?: File): Promise<string | null> {
  if (hostAvailable()) return invokeHost("restore_backup", {});
  if (file === undefined) return null;
  const answer = await callEngineWithBytes<{ replaced: string }>("restoreBackup", { name: file.name }, file);
  return answer.replaced;
}

// The restore an undo would take back: when it was made and where the data it
// replaced is kept; null when there is nothing to undo.
export interface LastRestore {
  restoredAt: number;
  replaced: string;
}

export function readLastRestore(): Promise<LastRestore | null> {
  return callEngine<LastRestore | null>("lastRestore");
}

// Puts the data the last restore replaced back; answers the folder that keeps
// the data the undo replaced in its turn. The same operation in the window
// and in a browser: no file changes hands.
export async function undoLastRestore(): Promise<string> {
  const answer = await callEngine<{ replaced: string }>("undoLastRestore");
  return answer.replaced;
}
