import { hostAvailable, invokeHost } from "./host";

// The bridge carries plain values only, so bytes cross it as base64. Slices
// keep each String.fromCharCode call under the engine's argument limit.
export function toBase64(bytes: Uint8Array): string {
  const slice = 0x8000;
  let binary = "";
  for (let i = 0; i < bytes.length; i += slice) {
    binary += String.fromCharCode(...bytes.subarray(i, i + slice));
  }
  return btoa(binary);
}

// Saves bytes as a file of the user's choosing: the host's save dialog in the
// desktop window, an ordinary download in a browser. A cancelled dialog is
// not a failure; dialog and write failures reach the caller.
export async function saveBlob(bytes: Uint8Array | Blob, suggestedName: string): Promise<void> {
  if (hostAvailable()) {
    const path = await invokeHost("save_dialog", { defaultPath: suggestedName });
    if (path === null || path === undefined) return;
    const data = bytes instanceof Blob ? new Uint8Array(await bytes.arrayBuffer()) : bytes;
    await invokeHost("write_file", { path, base64: toBase64(data) });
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
