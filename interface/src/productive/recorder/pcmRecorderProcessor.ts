// The capture processor, registered in the audio engine as "pcm-recorder".
// It runs on the audio thread: all it does per sample is in PcmBlocks, and it
// shares no memory with the page (each block's buffer is moved to it).
import { PcmBlocks } from "./pcmBlocks";

// What the audio thread's global scope offers, which the page's type
// library does not describe.
declare const sampleRate: number;
declare class AudioWorkletProcessor {
  readonly port: MessagePort;
}
declare function registerProcessor(name: string, processor: new () => AudioWorkletProcessor): void;

class PCMRecorderProcessor extends AudioWorkletProcessor {
  private readonly blocks = new PcmBlocks(sampleRate, (message, transfer) => this.port.postMessage(message, transfer));

  constructor() {
    super();
    this.port.onmessage = (event: MessageEvent<unknown>) => {
      if (event.data === "start") this.blocks.start();
      else if (event.data === "stop") this.blocks.stop();
    };
  }

  process(inputs: Float32Array[][]): boolean {
    this.blocks.render(inputs[0]);
    // Kept running: a stop is a message, never the end of the node.
    return true;
  }
}

registerProcessor("pcm-recorder", PCMRecorderProcessor);
