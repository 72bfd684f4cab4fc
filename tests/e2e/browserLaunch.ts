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

// A fake microphone that plays `wav` over and over. Without `granted` the
// page's request for it is refused, as a user's refusal would be.
export function withFakeMicrophone(wav: string, granted: boolean): string[] {
  return [
    ...chromiumArguments,
    "--use-fake-device-for-media-stream",
    `--use-file-for-fake-audio-capture=${wav}`,
    ...(granted ? ["--use-fake-ui-for-media-stream"] : []),
  ];
}
