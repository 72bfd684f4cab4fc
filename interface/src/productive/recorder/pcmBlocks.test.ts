import { describe, expect, it } from "vitest";
import { pcmSample, PcmBlocks, type CaptureMessage } from "./pcmBlocks";

// Feeds the capture render quanta of 128 frames, as the audio engine does.
function capture(sampleRate = 24000) {
  const messages: CaptureMessage[] = [];
  const moved: ArrayBuffer[] = [];
  const blocks = new PcmBlocks(sampleRate, (message, transfer) => {
    messages.push(message);
    moved.push(...transfer);
  });
  const feed = (frames: number, value = 0.25) => {
    for (let left = frames; left > 0; left -= 128) blocks.render([new Float32Array(Math.min(128, left)).fill(value)]);
  };
  const sent = () => messages.filter((message): message is { buffer: ArrayBuffer; frames: number } => "buffer" in message);
  return { blocks, messages, moved, feed, sent };
}

describe("the capture's samples and blocks", () => {
  it.each([
    [1.0, 32767],
    [-1.0, -32768],
    [1.7, 32767],
    [-3, -32768],
    [0.5, 16384],
    [-0.5, -16384],
    [0, 0],
  ])("the sample %s is stored as %s", (sample, stored) => {
    expect(pcmSample(sample)).toBe(stored);
  });

  it("cuts 240000 frames at 24000 Hz into 20 full blocks, each moved to the receiver", () => {
    const { blocks, feed, sent, moved } = capture();
    blocks.start();
    feed(240000);
    blocks.stop();
    expect(sent().map((block) => block.buffer.byteLength)).toEqual(Array(20).fill(24000));
    expect(sent().map((block) => block.frames)).toEqual(Array.from({ length: 20 }, (_, i) => (i + 1) * 12000));
    expect(moved).toEqual(sent().map((block) => block.buffer));
  });

  it("ends with a short block before the stop: 12000 × 3 + 5000 frames", () => {
    const { blocks, feed, sent, messages } = capture();
    blocks.start();
    feed(12000 * 3 + 5000, -0.5);
    blocks.stop();
    expect(sent().map((block) => block.buffer.byteLength)).toEqual([24000, 24000, 24000, 10000]);
    expect(sent().at(-1)!.frames).toBe(41000);
    expect(new DataView(sent().at(-1)!.buffer).getInt16(9998, true)).toBe(-16384);
    expect(messages.at(-1)).toEqual({ stopped: true });
  });

  it("says it is ready once, on the first input with samples, and keeps nothing from before the start", () => {
    const { blocks, feed, messages, sent } = capture();
    blocks.render(undefined);
    blocks.render([new Float32Array(0)]);
    expect(messages).toEqual([]);
    feed(500);
    feed(500);
    expect(messages).toEqual([{ ready: true }]);
    blocks.start();
    feed(300);
    blocks.stop();
    expect(sent().map((block) => [block.buffer.byteLength, block.frames])).toEqual([[600, 300]]);
  });

  it("stopped before any sample arrived, sends no block", () => {
    const { blocks, messages } = capture();
    blocks.start();
    blocks.stop();
    expect(messages).toEqual([{ stopped: true }]);
  });

  it("rounds the block to the nearest frame at a rate that does not halve evenly", () => {
    const { blocks, feed, sent } = capture(44101);
    blocks.start();
    feed(22051);
    expect(sent().map((block) => block.buffer.byteLength)).toEqual([44102]);
  });
});
