// How every test's Chromium starts: Debian's own build, never a downloaded
// one, with nothing that reaches out of the machine. Tests that need a
// microphone add their own switches to these.
export const chromiumPath = process.env.TAVRIN_CHROMIUM ?? "/usr/bin/chromium";

export const chromiumArguments = [
  "--no-sandbox",
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
];

// A fake microphone that plays `wav` over and over. A page may use it only
// once the test granted the permission; otherwise its request is refused, as
// a user's refusal would be.
export function withFakeMicrophone(wav: string): string[] {
  return [...chromiumArguments, "--use-fake-device-for-media-stream", `--use-file-for-fake-audio-capture=${wav}`];
}
