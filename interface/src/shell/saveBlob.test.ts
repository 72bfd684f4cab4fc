import { describe, expect, it } from "vitest";
import { toBase64 } from "./saveBlob";

describe("toBase64", () => {
  it("encodes every byte value and sizes across slice boundaries", () => {
    for (const size of [0, 1, 2, 3, 0x8000 - 1, 0x8000, 0x8000 * 3 + 7]) {
      const bytes = new Uint8Array(size).map((_, i) => (i * 7919) & 0xff);
      expect(toBase64(bytes)).toBe(Buffer.from(bytes).toString("base64"));
    }
  });
});
