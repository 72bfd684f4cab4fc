import { createContext } from "preact";
import { callEngine, fetchEngineBlob } from "../shell/engine";
import { hostAvailable } from "../shell/host";

// Files a screen holds before they are stored (the importer's preview),
// keyed by the reference the paper uses for them.
export const StagedFilesContext = createContext<ReadonlyMap<string, Blob>>(new Map());

// An address a media element or an image can load, and what gives it back.
export interface MediaAddress {
  url: string;
  release: () => void;
}

const storedReference = /^(asset|recording):/;

// A file kept in the engine's store (`asset:`, `recording:`), which only the
// engine can hand over, as opposed to an address a media element can load.
export function isStoredReference(reference: string): boolean {
  return storedReference.test(reference);
}

function temporary(blob: Blob): MediaAddress {
  const url = URL.createObjectURL(blob);
  return { url, release: () => URL.revokeObjectURL(url) };
}

// The window's web view plays no media from its own app scheme, where the
// files served with the interface live: there such a file is handed over as
// bytes too. One that cannot be read stays an address, so that the element
// reports it the way it reports any file it cannot load.
async function servedFile(path: string): Promise<MediaAddress> {
  const kept = { url: path, release: () => {} };
  const response = await fetch(path).catch(() => null);
  if (response === null || !response.ok) return kept;
  return temporary(await response.blob());
}

// The bytes of a stored file (`asset:`, `recording:`), with their media type.
// A file that cannot be read fails with the engine's message.
export async function fetchStoredFile(reference: string): Promise<Blob> {
  const address = await callEngine<string>("assetUrl", { ref: reference });
  return fetchEngineBlob(address);
}

// A stored file (`asset:`, `recording:`) becomes a `blob:` address made from
// the engine's bytes, for the same reason, and a staged file becomes one too.
// Anything else is an address already and has nothing to release. A stored
// file that cannot be read fails with the engine's message.
export async function resolveMedia(
  reference: string,
  staged: ReadonlyMap<string, Blob> = new Map(),
): Promise<MediaAddress> {
  const file = staged.get(reference);
  if (file !== undefined) return temporary(file);
  if (isStoredReference(reference)) return temporary(await fetchStoredFile(reference));
  if (hostAvailable() && reference.startsWith("/") && !reference.startsWith("//")) return servedFile(reference);
  return { url: reference, release: () => {} };
}
