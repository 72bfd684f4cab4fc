// The one recorder of the page: a Speaking answer from the microphone,
// stored half a second at a time while the candidate speaks. Each block is
// committed by the engine before the next one is sent, in order, and leaves
// the page's memory only once committed, so a crash loses at most the block
// being spoken and a failed write loses nothing while the window stays open.
import { failureText } from "../../shell/failureText";
import { settle } from "../../shell/settle";
import { isRunningSpeaking, type WorkStoreState } from "../workSession";
import { microphoneFailureText } from "./microphoneAccess";
import type { Capture, CaptureEvents } from "./pcmCapture";
import type { RecordingChunk, RecordingHeader } from "./recordingHeader";

export type RecorderStatus = "idle" | "recording" | "saving" | "saved";

export interface RecorderState {
  recording: boolean;
  status: RecorderStatus;
  // Blocks received but not yet stored.
  pending: number;
  error: string;
}

// What the recorder reaches outside the page's own memory.
export interface RecorderPorts {
  openMicrophone: () => Promise<MediaStream>;
  createCapture: (stream: MediaStream, events: CaptureEvents) => Promise<Capture>;
  createRecording: (header: RecordingHeader) => Promise<unknown>;
  appendRecordingChunk: (chunk: RecordingChunk) => Promise<RecordingHeader>;
  completeRecording: (id: string) => Promise<unknown>;
  deleteRecording: (id: string) => Promise<unknown>;
  // Resolves once every record write queued so far has finished.
  flushWrites: () => Promise<unknown>;
  workState: () => WorkStoreState | undefined;
  updateWork: (patch: object) => Promise<unknown>;
  wallNow: () => number;
  newId: () => string;
}

export { permissionDenied } from "./microphoneAccess";
export const captureFailed = "Microphone recording failed. Stop and save before retrying.";

export function storageFailureText(failure: unknown): string {
  return `Recording save failed: ${failureText(failure)}. Keep this window open, free disk space, then click Next to retry saving.`;
}

function release(stream: MediaStream | null): void {
  for (const track of stream?.getTracks() ?? []) track.stop();
}

const idleState: RecorderState = { recording: false, status: "idle", pending: 0, error: "" };

export class Recorder {
  private current: RecorderState = idleState;
  private readonly listeners = new Set<(state: RecorderState) => void>();

  private capture: Capture | null = null;
  private stream: MediaStream | null = null;
  private header: RecordingHeader | null = null;
  private queue: RecordingChunk[] = [];
  private starting: Promise<void> | null = null;
  private stopping: Promise<void> | null = null;
  private draining: Promise<void> | null = null;
  // A stop moves it on; a start that sees it moved gives back what it took.
  private generation = 0;
  private captureEnded: Promise<void> = Promise.resolve();
  private sequence = 0;
  private previousEnd = 0;

  constructor(private readonly ports: RecorderPorts) {}

  get state(): RecorderState {
    return this.current;
  }

  subscribe(listener: (state: RecorderState) => void): () => void {
    this.listeners.add(listener);
    listener(this.current);
    return () => this.listeners.delete(listener);
  }

  isRecorderBusy(): boolean {
    return (
      this.capture !== null ||
      this.starting !== null ||
      this.stopping !== null ||
      this.header !== null ||
      this.queue.length > 0
    );
  }

  // Never fails to its caller: a failure lands in the state's error.
  startRecording(question: string, part: number): Promise<void> {
    if (this.isRecorderBusy()) return Promise.resolve();
    const run = this.start(question, part).finally(() => (this.starting = null));
    this.starting = run;
    return run;
  }

  // Concurrent calls share one stop, and see its outcome.
  stopRecording(): Promise<void> {
    this.generation++;
    if (this.stopping !== null) return this.stopping;
    const run = this.stop().finally(() => (this.stopping = null));
    this.stopping = run;
    return run;
  }

  private set(change: Partial<RecorderState>): void {
    this.current = { ...this.current, ...change };
    for (const listener of this.listeners) listener(this.current);
  }

  private async start(question: string, part: number): Promise<void> {
    const generation = ++this.generation;
    const cancelled = () => generation !== this.generation;
    this.set({ error: "", status: "saving" });
    let stream: MediaStream | null = null;
    let capture: Capture | null = null;
    let created: string | null = null;
    const giveBack = async () => {
      release(stream);
      if (capture !== null) {
        try {
          capture.dispose();
        } catch {
          // Already gone.
        }
      }
      if (created !== null) await settle(this.ports.deleteRecording(created));
      this.stream = this.capture = this.header = null;
    };
    try {
      const work = this.ports.workState();
      const session = work?.session;
      const view = work?.speaking;
      if (!isRunningSpeaking(session) || view == null) throw new Error("No active Speaking exam.");
      stream = await this.ports.openMicrophone();
      if (cancelled()) return this.endCancelled(giveBack);
      const id = this.ports.newId();
      capture = await this.ports.createCapture(stream, this.captureEvents(id));
      await this.ports.flushWrites();
      if (cancelled()) return this.endCancelled(giveBack);
      const startedAt = this.ports.wallNow();
      const header: RecordingHeader = {
        sessionId: id,
        examSessionId: session.id,
        ...(session.libraryId !== undefined && { testId: session.libraryId }),
        part,
        questionId: view.questionId,
        question,
        startedAt,
        updatedAt: startedAt,
        status: "recording",
        mimeType: capture.mimeType,
        sampleRate: capture.sampleRate,
        timeslice: 500,
        lastSequence: -1,
        duration: 0,
        bytes: 0,
      };
      await this.ports.createRecording(header);
      created = id;
      if (cancelled()) return this.endCancelled(giveBack);

      this.header = header;
      this.capture = capture;
      this.stream = stream;
      this.queue = [];
      this.sequence = 0;
      this.previousEnd = 0;
      await this.ports.updateWork({ recordingStartedAt: startedAt, recordingId: id });
      this.captureEnded = new Promise((ended) => (this.onCaptureEnded = ended));
      capture.start(500);
      this.set({ recording: true, status: "recording", pending: 0 });
    } catch (failure) {
      await giveBack();
      void settle(this.ports.updateWork({ recordingStartedAt: null, recordingId: null }));
      this.set({ ...idleState, error: microphoneFailureText(failure) });
    }
  }

  private async endCancelled(giveBack: () => Promise<void>): Promise<void> {
    await giveBack();
    this.set(idleState);
  }

  private onCaptureEnded: () => void = () => {};

  // The events of the capture of recording `id`; anything a capture that is
  // no longer the current one sends is dropped.
  private captureEvents(id: string): CaptureEvents {
    const mine = () => this.header?.sessionId === id;
    return {
      onBlock: (bytes, endMs) => {
        if (!mine() || bytes.byteLength === 0) return;
        const endTime = endMs / 1000;
        this.queue.push({
          sessionId: id,
          sequence: this.sequence++,
          timestamp: this.ports.wallNow(),
          duration: endTime - this.previousEnd,
          endTime,
          bytes,
        });
        this.previousEnd = endTime;
        this.set({ pending: this.queue.length });
        void settle(this.drain());
      },
      onStop: () => {
        if (!mine()) return;
        release(this.stream);
        this.set({ recording: false, status: "saving" });
        this.onCaptureEnded();
      },
      onError: () => {
        if (mine()) this.set({ error: captureFailed });
      },
    };
  }

  // One drain at a time; a block that arrives while it runs is taken by it.
  private drain(): Promise<void> {
    this.draining ??= Promise.resolve().then(() => this.drainQueue());
    return this.draining;
  }

  private async drainQueue(): Promise<void> {
    try {
      while (this.queue.length > 0) {
        // A block leaves the queue only once committed: a retry sends the
        // same sequence number again.
        this.header = await this.ports.appendRecordingChunk(this.queue[0]);
        this.queue.shift();
        this.set({ pending: this.queue.length });
      }
      this.draining = null;
      this.set({ error: "" });
    } catch (failure) {
      this.draining = null;
      this.set({ error: storageFailureText(failure) });
      if (this.capture?.state === "recording") this.capture.stop();
      throw failure;
    }
  }

  private async stop(): Promise<void> {
    if (this.starting !== null) await this.starting;
    if (this.capture === null && this.header === null && this.queue.length === 0) {
      this.set(idleState);
      return;
    }
    this.set({ status: "saving" });
    try {
      if (this.capture?.state === "recording") this.capture.stop();
      if (this.capture !== null) await this.captureEnded;
      if (this.draining !== null) await settle(this.draining);
      await this.drain();
      const header = this.header!;
      await this.ports.completeRecording(header.sessionId);
      await this.ports.flushWrites();
      release(this.stream);
      this.stream = this.capture = this.header = null;
      await this.ports.updateWork({ recordingStartedAt: null, recordingId: null });
      await this.ports.flushWrites();
      this.set({ recording: false, status: "saved", pending: 0, error: "" });
    } catch (failure) {
      this.set({ error: storageFailureText(failure), status: "saving" });
      throw failure;
    }
  }
}
