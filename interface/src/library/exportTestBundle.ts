// Exports a library test as its portable bundle. In the window the engine
// writes the file itself to the path the save dialog answers, so the bundle
// never crosses the bridge; in a browser the engine answers it as a download,
// saved under the name the engine gives. A cancelled dialog is no failure;
// every failure rejects with the engine's or the host's own message.
import { downloadFromEngine } from "../shell/engine";
import { hostAvailable, invokeHost } from "../shell/host";
import { saveBlob } from "../shell/saveBlob";

// Used only when an answer names no file, which the engine's never does.
const unnamedBundle = "test.borvan.zip";

export async function exportTestBundle(id: string): Promise<void> {
  if (hostAvailable()) {
    await invokeHost("export_bundle", { id });
    return;
  }
  const { blob, disposition } = await downloadFromEngine("exportBundle", { id });
  await saveBlob(blob, fileNameOf(disposition) ?? unnamedBundle);
}

// The file name a Content-Disposition header gives: the exact RFC 5987
// `filename*` when it is UTF-8 and decodes, else the plain `filename`
// (quoted, with its backslash escapes, or a bare token).
export function fileNameOf(disposition: string | null): string | null {
  if (disposition === null) return null;
  const extended = /(?:^|;)\s*filename\*\s*=\s*([^';\s]*)'[^']*'([^;\s]*)/i.exec(disposition);
  if (extended !== null && extended[1].toLowerCase() === "utf-8") {
    try {
      return decodeURIComponent(extended[2]);
    } catch {
      // A broken escape: the plain name below is the one left.
    }
  }
  const quoted = /(?:^|;)\s*filename\s*=\s*"((?:[^"\\]|\\.)*)"/i.exec(disposition);
  if (quoted !== null) return quoted[1].replace(/\\(.)/g, "$1");
  const token = /(?:^|;)\s*filename\s*=\s*([^;\s]+)/i.exec(disposition);
  return token === null ? null : token[1];
}
