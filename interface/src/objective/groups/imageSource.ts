import { createContext } from "preact";
import { callEngine, fetchEngineBlob } from "../../shell/engine";

// Files a screen holds before they are stored (the importer's preview),
// keyed by the reference the paper uses for them.
export const StagedFilesContext = createContext<ReadonlyMap<string, Blob>>(new Map());

export interface ImageSource {
  url: string;
  release: () => void;
}

const storedReference = /^(asset|recording):/;

function temporary(blob: Blob): ImageSource {
  const url = URL.createObjectURL(blob);
  return { url, release: () => URL.revokeObjectURL(url) };
}

// An address the page can show: a staged file or a stored one becomes a
// temporary address the caller releases; anything else is an address already.
export async function resolveImage(reference: string, staged: ReadonlyMap<string, Blob>): Promise<ImageSource> {
  const file = staged.get(reference);
  if (file !== undefined) return temporary(file);
  if (!storedReference.test(reference)) return { url: reference, release: () => {} };
  const address = await callEngine<string>("assetUrl", { ref: reference });
  return temporary(await fetchEngineBlob(address));
}
