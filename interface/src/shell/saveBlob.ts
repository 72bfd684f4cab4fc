import { hostAvailable, invokeHost } from "./host";

// Saves bytes as a file of the user's choosing: the host's save dialog in the
// desktop window, an ordinary download in a browser. A cancelled dialog is
// not a failure; dialog and write failures reach the caller.
export async function saveBlob(bytes: Uint8Array | Blob, suggestedName: string): Promise<void> {
  if (hostAvailable()) {
    const path = await invokeHost("save_dialog", { defaultPath: suggestedName });
    if (path === null || path === undefined) return;
    const data = bytes instanceof Blob ? new Uint8Array(await bytes.arrayBuffer()) : bytes;
    await invokeHost("write_file", { path, bytes: data });
    return;
  }
  const blob = bytes instanceof Blob ? bytes : new Blob([bytes as Uint8Array<ArrayBuffer>]);
  const url = URL.createObjectURL(blob);
  const link = document.createElement("a");
  link.href = url;
  link.download = suggestedName;
  document.body.append(link);
  link.click();
  link.remove();
  // Released later, not at once: the browser reads the URL after the click.
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}
