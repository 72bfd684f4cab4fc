import { expect, type Locator, type Page } from "@playwright/test";

// A tone of the given length as a 16-bit mono PCM WAV file at 8000 Hz: a
// recording whose length the test knows exactly.
export function toneWav(seconds: number, frequency = 440): Buffer {
  const rate = 8000;
  const frames = Math.round(seconds * rate);
  const file = Buffer.alloc(44 + frames * 2);
  file.write("RIFF", 0, "ascii");
  file.writeUInt32LE(36 + frames * 2, 4);
  file.write("WAVEfmt ", 8, "ascii");
  file.writeUInt32LE(16, 16);
  file.writeUInt16LE(1, 20); // PCM
  file.writeUInt16LE(1, 22); // mono
  file.writeUInt32LE(rate, 24);
  file.writeUInt32LE(rate * 2, 28);
  file.writeUInt16LE(2, 32);
  file.writeUInt16LE(16, 34);
  file.write("data", 36, "ascii");
  file.writeUInt32LE(frames * 2, 40);
  for (let i = 0; i < frames; i++) {
    file.writeInt16LE(Math.round(8000 * Math.sin((2 * Math.PI * frequency * i) / rate)), 44 + i * 2);
  }
  return file;
}

// Stores the bytes in the engine's media store, as an import would, and
// answers the reference a paper uses for them.
export function storeAsset(page: Page, bytes: Buffer, type: string, id?: string): Promise<string> {
  return page.evaluate(
    async ({ base64, type, id }) => {
      const body = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const query = new URLSearchParams({ type, ...(id === undefined ? {} : { id }) });
      const response = await fetch("/api/putAsset?" + query, {
        method: "POST",
        headers: { Authorization: "Bearer " + sessionStorage.getItem("tavrin.token") },
        body,
      });
      const answer = await response.json();
      if (!response.ok) throw new Error(JSON.stringify(answer.error));
      return answer.value.ref as string;
    },
    { base64: bytes.toString("base64"), type, id },
  );
}

// The strip's player runs and its position moves; after a refusal for want
// of a gesture the strip's own button gives it one.
export async function expectSoundPlays(page: Page): Promise<void> {
  const audio: Locator = page.locator(".audio-strip audio");
  await expect(page.locator(".audio-strip")).toBeVisible();
  const enable = page.getByRole("button", { name: "Enable audio" });
  await expect
    .poll(async () => (await enable.count()) > 0 || (await audio.evaluate((element: HTMLAudioElement) => !element.paused)))
    .toBe(true);
  if ((await enable.count()) > 0) await enable.click();
  await expect.poll(() => audio.evaluate((element: HTMLAudioElement) => element.currentTime)).toBeGreaterThan(0.5);
  expect(await audio.evaluate((element: HTMLAudioElement) => element.paused)).toBe(false);
}
