import { vi } from "vitest";

export interface BlobAddresses {
  made: string[];
  released: string[];
}

// Numbered stand-ins for the page's temporary addresses ("blob:<kind>-1", …),
// and the record of which were made and which were given back, so a test
// can show that a component releases every one it made. Undone by
// vi.restoreAllMocks.
export function countBlobAddresses(kind: string): BlobAddresses {
  const addresses: BlobAddresses = { made: [], released: [] };
  let count = 0;
  vi.spyOn(URL, "createObjectURL").mockImplementation(() => {
    const url = `blob:${kind}-${++count}`;
    addresses.made.push(url);
    return url;
  });
  vi.spyOn(URL, "revokeObjectURL").mockImplementation((url) => void addresses.released.push(url));
  return addresses;
}
