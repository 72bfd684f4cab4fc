import { beforeEach, describe, expect, it } from "vitest";
import type { WorkStoreState } from "../workSession";
import type { Capture, CaptureEvents } from "./pcmCapture";
import { captureFailed, permissionDenied, Recorder, storageFailureText, type RecorderPorts } from "./recorder";
import type { RecordingChunk, RecordingHeader } from "./recordingHeader";

// The microphone and the audio engine are the boundary: a fake capture sends
// the blocks a test hands it. The engine is a fake store that keeps what it
// committed and can be told to fail.
class FakeCapture implements Capture {
  mimeType = "audio/wav";
  sampleRate = 24000;
  state: "inactive" | "recording" = "inactive";
  frames = 0;
  constructor(readonly events: CaptureEvents) {}
  start(blockMs: number) {
    expect(blockMs).toBe(500);
    this.state = "recording";
  }
  // A block of `frames` frames, as the processor hands it over.
  block(frames = 12000) {
    this.frames += frames;
    this.events.onBlock(new ArrayBuffer(frames * 2), (this.frames / this.sampleRate) * 1000);
  }
  stop() {
    this.state = "inactive";
    queueMicrotask(() => this.events.onStop());
  }
  dispose() {
    this.state = "inactive";
  }
}

const settled = () => new Promise((resolve) => setTimeout(resolve, 0));

const speaking: WorkStoreState = {
  hydrated: true,
  session: {
    id: "exam-1",
    kind: "speaking",
    mode: "practice",
    libraryId: "test-7",
    paper: { title: "T", part1: ["Q1"], cueCard: "C", part3: ["Q3"] },
    startedAt: 0,
    lastSeen: 0,
    endsAt: 300000,
    finished: false,
    untimed: false,
    stage: "part1",
    questionIndex: 0,
    notes: "",
    recordings: [],
  },
  speaking: {
    part: 1,
    question: "Q1",
    questionId: "1:0",
    questionsInPart: 1,
    questionLimitMs: 300000,
    recordings: [],
    mayRecord: true,
    recordsOnShow: true,
  },
  writing: null,
};

function world() {
  const log: string[] = [];
  const committed: RecordingChunk[] = [];
  const headers = new Map<string, RecordingHeader>();
  const captures: FakeCapture[] = [];
  const released: number[] = [];
  let microphone: Promise<MediaStream> | null = null;
  const state = {
    work: speaking as WorkStoreState | undefined,
    failAppends: false,
    failUpdate: false,
    microphone: (): Promise<MediaStream> =>
      Promise.resolve({ getTracks: () => [{ stop: () => released.push(1) }] } as unknown as MediaStream),
  };
  const ports: RecorderPorts = {
    openMicrophone: () => (microphone = state.microphone()),
    createCapture: (_stream, events) => {
      const capture = new FakeCapture(events);
      captures.push(capture);
      return Promise.resolve(capture);
    },
    createRecording: (header) => {
      log.push("create");
      headers.set(header.sessionId, { ...header });
      return Promise.resolve(null);
    },
    appendRecordingChunk: (chunk) => {
      if (state.failAppends) return Promise.reject(new Error("database or disk is full"));
      const header = headers.get(chunk.sessionId)!;
      if (chunk.sequence !== header.lastSequence + 1) return Promise.reject(new Error("Recording chunk out of sequence."));
      committed.push(chunk);
      header.lastSequence = chunk.sequence;
      header.duration = chunk.endTime;
      header.bytes += chunk.bytes.byteLength;
      return Promise.resolve({ ...header });
    },
    completeRecording: (id) => {
      log.push("complete");
      headers.get(id)!.status = "completed";
      return Promise.resolve(null);
    },
    deleteRecording: (id) => {
      log.push("delete");
      headers.delete(id);
      return Promise.resolve(null);
    },
    flushWrites: () => Promise.resolve(null),
    workState: () => state.work,
    updateWork: (patch) => {
      log.push("update " + JSON.stringify(patch));
      return state.failUpdate ? Promise.reject(new Error("refused")) : Promise.resolve(null);
    },
    wallNow: () => 1_700_000_000_000,
    newId: () => "rec-" + (headers.size + 1),
  };
  return { recorder: new Recorder(ports), state, log, committed, headers, captures, released, microphone: () => microphone };
}

describe("the recorder", () => {
  let w: ReturnType<typeof world>;
  beforeEach(() => (w = world()));

  it("stores a recording block by block, in order, and completes it on stop", async () => {
    await w.recorder.startRecording("Q1", 1);
    expect(w.recorder.state).toEqual({ recording: true, status: "recording", pending: 0, error: "" });
    const header = [...w.headers.values()][0];
    expect(header).toMatchObject({ examSessionId: "exam-1", testId: "test-7", part: 1, questionId: "1:0", question: "Q1" });
    expect(header).toMatchObject({ status: "recording", mimeType: "audio/wav", sampleRate: 24000, timeslice: 500 });

    const capture = w.captures[0];
    capture.block();
    capture.block();
    capture.block(5000);
    await w.recorder.stopRecording();

    const rounded = (seconds: number) => Math.round(seconds * 1e9) / 1e9;
    expect(w.committed.map((chunk) => [chunk.sequence, rounded(chunk.duration), rounded(chunk.endTime), chunk.bytes.byteLength])).toEqual([
      [0, 0.5, 0.5, 24000],
      [1, 0.5, 1, 24000],
      [2, rounded(5000 / 24000), rounded(1 + 5000 / 24000), 10000],
    ]);
    expect(w.headers.get(header.sessionId)?.status).toBe("completed");
    expect(w.log).toEqual([
      "create",
      `update {"recordingStartedAt":1700000000000,"recordingId":"${header.sessionId}"}`,
      "complete",
      'update {"recordingStartedAt":null,"recordingId":null}',
    ]);
    expect(w.released.length).toBeGreaterThan(0);
    expect(w.recorder.state).toEqual({ recording: false, status: "saved", pending: 0, error: "" });
    expect(w.recorder.isRecorderBusy()).toBe(false);
  });

  it("performs one stop for two calls at once, and both see its outcome", async () => {
    await w.recorder.startRecording("Q1", 1);
    w.captures[0].block();
    const outcomes = await Promise.allSettled([w.recorder.stopRecording(), w.recorder.stopRecording()]);
    expect(outcomes.map((outcome) => outcome.status)).toEqual(["fulfilled", "fulfilled"]);
    expect(w.log.filter((entry) => entry === "complete")).toHaveLength(1);

    await w.recorder.startRecording("Q1", 1);
    w.captures[1].block();
    w.state.failAppends = true;
    const failed = await Promise.allSettled([w.recorder.stopRecording(), w.recorder.stopRecording()]);
    expect(failed.map((outcome) => outcome.status)).toEqual(["rejected", "rejected"]);
    const [first, second] = failed as PromiseRejectedResult[];
    expect(second.reason).toBe(first.reason);
  });

  it("keeps a block that could not be stored and stores it with its own number on the next stop", async () => {
    await w.recorder.startRecording("Q1", 1);
    const capture = w.captures[0];
    capture.block();
    await settled();
    w.state.failAppends = true;
    capture.block();
    await settled();

    const failure = storageFailureText(new Error("database or disk is full"));
    expect(failure).toBe(
      "Recording save failed: Error: database or disk is full. Keep this window open, free disk space, then click Next to retry saving.",
    );
    expect(w.recorder.state).toMatchObject({ recording: false, status: "saving", error: failure, pending: 1 });
    expect(capture.state).toBe("inactive");

    // Nothing new begins while the old recording waits.
    await w.recorder.startRecording("Q1", 1);
    expect(w.headers.size).toBe(1);

    await expect(w.recorder.stopRecording()).rejects.toThrow("database or disk is full");
    expect(w.recorder.state).toMatchObject({ status: "saving", error: failure });

    w.state.failAppends = false;
    await w.recorder.stopRecording();
    expect(w.committed.map((chunk) => chunk.sequence)).toEqual([0, 1]);
    expect(w.recorder.state).toEqual({ recording: false, status: "saved", pending: 0, error: "" });
  });

  it("gives up a start that a stop overtook while the microphone was being asked for", async () => {
    let grant: (stream: MediaStream) => void = () => {};
    w.state.microphone = () => new Promise((resolve) => (grant = resolve));
    const starting = w.recorder.startRecording("Q1", 1);
    expect(w.recorder.state.status).toBe("saving");
    const stopping = w.recorder.stopRecording();
    grant({ getTracks: () => [{ stop: () => w.released.push(1) }] } as unknown as MediaStream);
    await Promise.all([starting, stopping]);
    expect(w.headers.size).toBe(0);
    expect(w.released).toHaveLength(1);
    expect(w.recorder.state).toEqual({ recording: false, status: "idle", pending: 0, error: "" });
  });

  it.each<[string, (x: ReturnType<typeof world>) => void, string, string[]]>([
    [
      "no Speaking test running",
      (x) => (x.state.work = { ...speaking, session: null }),
      "Error: No active Speaking exam.",
      [],
    ],
    [
      "the microphone refused",
      (x) => (x.state.microphone = () => Promise.reject(new DOMException("denied", "NotAllowedError"))),
      permissionDenied,
      ['update {"recordingStartedAt":null,"recordingId":null}'],
    ],
    [
      "no microphone at all",
      (x) => (x.state.microphone = () => Promise.reject(new DOMException("Requested device not found", "NotFoundError"))),
      "NotFoundError: Requested device not found",
      ['update {"recordingStartedAt":null,"recordingId":null}'],
    ],
    [
      "the session refused the recording's start",
      (x) => (x.state.failUpdate = true),
      "Error: refused",
      ["create", 'update {"recordingStartedAt":1700000000000,"recordingId":"rec-1"}', "delete"],
    ],
  ])("a failed start leaves nothing behind: %s", async (_, arrange, error, log) => {
    arrange(w);
    await w.recorder.startRecording("Q1", 1);
    await settled();
    expect(w.recorder.state).toEqual({ recording: false, status: "idle", pending: 0, error });
    expect(w.headers.size).toBe(0);
    expect(w.log.slice(0, log.length)).toEqual(log);
    expect(w.recorder.isRecorderBusy()).toBe(false);
  });

  it("reports a capture that failed, and still stores what it delivered", async () => {
    await w.recorder.startRecording("Q1", 1);
    const capture = w.captures[0];
    capture.block();
    capture.events.onError();
    expect(w.recorder.state.error).toBe(captureFailed);
    capture.state = "inactive";
    capture.events.onStop();
    await w.recorder.stopRecording();
    expect(w.committed).toHaveLength(1);
    expect(w.recorder.state.status).toBe("saved");
  });
});
