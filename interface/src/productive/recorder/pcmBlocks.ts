// The audio-thread half of the microphone capture, kept free of the audio
// engine's own types so the same code runs in the worklet and in the tests.
// Mono samples in [-1, 1] become 16-bit little-endian PCM, cut into blocks
// of half a second; each block's buffer is handed over (moved, not copied)
// and a fresh one is allocated.

export type CaptureMessage =
  | { ready: true }
  | { buffer: ArrayBuffer; frames: number }
  | { stopped: true };

// Sends a message to the interface thread, moving the listed buffers.
export type Post = (message: CaptureMessage, transfer: ArrayBuffer[]) => void;

// A sample as a 16-bit value: clamped, scaled by 32768 below zero and 32767
// above, rounded to the nearest integer with halves towards +infinity.
export function pcmSample(sample: number): number {
  const clamped = Math.max(-1, Math.min(1, sample));
  return Math.round(clamped < 0 ? clamped * 32768 : clamped * 32767);
}

export class PcmBlocks {
  private readonly capacity: number;
  private block: ArrayBuffer;
  private view: DataView;
  // Frames in the current block, and frames handed over so far.
  private used = 0;
  private frames = 0;
  private ready = false;
  private active = false;

  constructor(
    sampleRate: number,
    private readonly post: Post,
  ) {
    this.capacity = Math.round(sampleRate * 0.5);
    this.block = new ArrayBuffer(this.capacity * 2);
    this.view = new DataView(this.block);
  }

  // One render call's first input: its channels, the first one used.
  // Samples that arrive while capture is off are dropped.
  render(channels: readonly Float32Array[] | undefined): void {
    const samples = channels?.[0];
    if (samples === undefined || samples.length === 0) return;
    if (!this.ready) {
      this.ready = true;
      this.post({ ready: true }, []);
    }
    if (!this.active) return;
    for (let i = 0; i < samples.length; i++) {
      this.view.setInt16(this.used * 2, pcmSample(samples[i]), true);
      this.used++;
      if (this.used === this.capacity) this.flush();
    }
  }

  start(): void {
    this.active = true;
  }

  // The final, possibly short, block always goes before the stop.
  stop(): void {
    this.active = false;
    this.flush();
    this.post({ stopped: true }, []);
  }

  private flush(): void {
    if (this.used === 0) return;
    const buffer = this.used === this.capacity ? this.block : this.block.slice(0, this.used * 2);
    this.frames += this.used;
    this.post({ buffer, frames: this.frames }, [buffer]);
    this.used = 0;
    this.block = new ArrayBuffer(this.capacity * 2);
    this.view = new DataView(this.block);
  }
}
