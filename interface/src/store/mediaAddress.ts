import { createContext } from "preact";
import { callEngine, fetchEngineBlob } from "../shell/engine";

// Files a screen holds before they are stored (the importer's preview),
// keyed by the reference the paper uses for them.
export const StagedFilesContext = createContext<ReadonlyMap<string, Blob>>(new Map());

// An address a media element or an image can load, and what gives it back.
export interface MediaAddress {
  url: string;
  release: () => void;
}

const storedReference = /^(asset|recording):/;

function temporary(blob: Blob): MediaAddress {
  const url = URL.createObjectURL(blob);
  return { url, release: () => URL.revokeObjectURL(url) };
}

// A stored file (`asset:`, `recording:`) becomes a `blob:` address made from
// the engine's bytes: the window's web view does not play media from its own
// app scheme. A staged file becomes one too. Anything else is an address
// already (a file served with the interface) and has nothing to release.
// A stored file that cannot be read fails with the engine's message.
export async function resolveMedia(
  reference: string,
  staged: ReadonlyMap<string, Blob> = new Map(),
): Promise<MediaAddress> {
  const file = staged.get(reference);
  if (file !== undefined) return temporary(file);
  if (!storedReference.test(reference)) return { url: reference, release: () => {} };
  const address = await callEngine<string>("assetUrl", { ref: reference });
  return temporary(await fetchEngineBlob(address));
}
