// The page's half of the microphone capture: an audio context at 24000 frames
// a second running the "pcm-recorder" processor, which hands over one block
// of 16-bit samples per half second. The page keeps no audio of its own; each
// block goes straight to whoever listens.
import processorAddress from "./pcmRecorderProcessor.ts?worker&url";
import type { CaptureMessage } from "./pcmBlocks";

export interface CaptureEvents {
  // A block's bytes, and the milliseconds from the start of capture to its end.
  onBlock: (bytes: ArrayBuffer, endMs: number) => void;
  // After the last block.
  onStop: () => void;
  onError: () => void;
}

export interface Capture {
  readonly mimeType: string;
  readonly sampleRate: number;
  readonly state: "inactive" | "recording";
  start: (blockMs: number) => void;
  stop: () => void;
  dispose: () => void;
}

const rate = 24000;
const limitMs = 5000;

// The work of one step, or the step's own failure once its time is up. A
// step that ends after its limit changes nothing: the capture is gone.
function within<T>(work: Promise<T>, failure: string): Promise<T> {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const late = new Promise<never>((_, reject) => {
    timer = setTimeout(() => reject(new Error(failure)), limitMs);
  });
  return Promise.race([work, late]).finally(() => clearTimeout(timer));
}

export async function createPcmCapture(stream: MediaStream, events: CaptureEvents): Promise<Capture> {
  const context = new AudioContext({ sampleRate: rate });
  let node: AudioWorkletNode | undefined;
  let source: MediaStreamAudioSourceNode | undefined;
  let state: Capture["state"] = "inactive";
  // The stop event goes out once, whichever way the capture ended.
  let ended = false;
  let readySignal: () => void = () => {};
  const ready = new Promise<void>((resolve) => (readySignal = resolve));

  const disconnect = () => {
    source?.disconnect();
    node?.disconnect();
  };
  const close = () => {
    disconnect();
    void context.close().catch(() => undefined);
  };

  try {
    await within(context.audioWorklet.addModule(processorAddress), "Audio worklet could not load within 5 seconds.");
    node = new AudioWorkletNode(context, "pcm-recorder", {
      numberOfInputs: 1,
      numberOfOutputs: 1,
      outputChannelCount: [1],
      channelCount: 1,
      channelCountMode: "explicit",
      channelInterpretation: "speakers",
    });
    const stopped = () => {
      if (ended) return;
      ended = true;
      state = "inactive";
      close();
      events.onStop();
    };
    node.port.onmessage = (event: MessageEvent<CaptureMessage>) => {
      const message = event.data;
      if ("ready" in message) readySignal();
      else if ("buffer" in message) events.onBlock(message.buffer, (message.frames / context.sampleRate) * 1000);
      else if ("stopped" in message) stopped();
    };
    // A processor that failed sends nothing more, its stop included: every
    // block it sent has arrived, so the capture ends here.
    node.onprocessorerror = () => {
      events.onError();
      stopped();
    };
    source = context.createMediaStreamSource(stream);
    source.connect(node);
    // The processor writes nothing to its output, so nothing is heard; the
    // connection keeps the engine pulling audio through it.
    node.connect(context.destination);
    await within(context.resume(), "Audio context could not resume within 5 seconds. Click Start recording to retry.");
    await within(ready, "Microphone input is not ready. Retry recording.");
  } catch (failure) {
    close();
    throw failure;
  }

  const capture = node;
  return {
    mimeType: "audio/wav",
    sampleRate: context.sampleRate,
    get state() {
      return state;
    },
    start(blockMs: number) {
      if (blockMs !== 500) throw new Error("PCM recording requires a 500 ms block.");
      capture.port.postMessage("start");
      state = "recording";
    },
    stop() {
      capture.port.postMessage("stop");
    },
    dispose() {
      state = "inactive";
      close();
    },
  };
}
