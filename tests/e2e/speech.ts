import { execFileSync } from "node:child_process";
import { mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

// Real speech for the fake microphone: a few sentences spoken by espeak-ng,
// with the pauses between words that make it unlike any tone or noise.
export function makeSpeechWav(): string {
  const path = join(mkdtempSync(join(tmpdir(), "tavrin-speech-")), "speech.wav");
  execFileSync("espeak-ng", [
    "-s",
    "150",
    "-w",
    path,
    "Good morning. I live in a small flat near the river. Every day I walk to work, and on the way I listen to the birds. In the evening I like to read.",
  ]);
  return path;
}

export interface Wav {
  sampleRate: number;
  channels: number;
  bitsPerSample: number;
  samples: Int16Array;
}

// A PCM WAV file's format and its 16-bit samples; anything else fails.
export function readWav(bytes: Buffer): Wav {
  if (bytes.toString("ascii", 0, 4) !== "RIFF" || bytes.toString("ascii", 8, 12) !== "WAVE") throw new Error("not a WAV file");
  let offset = 12;
  let format: Omit<Wav, "samples"> | undefined;
  while (offset + 8 <= bytes.length) {
    const id = bytes.toString("ascii", offset, offset + 4);
    // Streamed files may say "as long as there is" in a size field.
    const size = Math.min(bytes.readUInt32LE(offset + 4), bytes.length - offset - 8);
    const body = offset + 8;
    if (id === "fmt ") {
      if (bytes.readUInt16LE(body) !== 1) throw new Error("not PCM");
      format = { channels: bytes.readUInt16LE(body + 2), sampleRate: bytes.readUInt32LE(body + 4), bitsPerSample: bytes.readUInt16LE(body + 14) };
    } else if (id === "data") {
      if (format === undefined) throw new Error("data before format");
      const samples = new Int16Array(Math.floor(size / 2));
      for (let i = 0; i < samples.length; i++) samples[i] = bytes.readInt16LE(body + 2 * i);
      return { ...format, samples };
    }
    offset = body + size + (size % 2);
  }
  throw new Error("no data chunk");
}

export function rms(samples: Int16Array): number {
  let sum = 0;
  for (const sample of samples) sum += sample * sample;
  return Math.sqrt(sum / Math.max(1, samples.length));
}

// Loudness every 20 ms, the same whatever the sample rate, so two copies of
// one sound at different rates and offsets line up.
function envelope(samples: Int16Array, sampleRate: number): number[] {
  const step = Math.round(sampleRate / 50);
  const frames: number[] = [];
  for (let start = 0; start + step <= samples.length; start += step) frames.push(rms(samples.subarray(start, start + step)));
  return frames;
}

function correlation(a: number[], b: number[]): number {
  const mean = (values: number[]) => values.reduce((sum, value) => sum + value, 0) / values.length;
  const ma = mean(a);
  const mb = mean(b);
  let ab = 0;
  let aa = 0;
  let bb = 0;
  for (let i = 0; i < a.length; i++) {
    ab += (a[i] - ma) * (b[i] - mb);
    aa += (a[i] - ma) ** 2;
    bb += (b[i] - mb) ** 2;
  }
  return aa === 0 || bb === 0 ? 0 : ab / Math.sqrt(aa * bb);
}

// How well a recording follows the source the microphone played in a loop:
// the best correlation of their loudness over every starting point in the
// source. Speech of the source gives a value near 1, silence or noise near 0.
export function followsSource(recording: Wav, source: Wav): number {
  const heard = envelope(recording.samples, recording.sampleRate);
  const played = envelope(source.samples, source.sampleRate);
  let best = 0;
  for (let shift = 0; shift < played.length; shift++) {
    const aligned = heard.map((_, i) => played[(shift + i) % played.length]);
    best = Math.max(best, correlation(heard, aligned));
  }
  return best;
}
