// The page's one open request to the engine: a stream of newline-delimited
// JSON pieces, each naming the engine's run and carrying what changed of the
// states the page follows (the exam and work sessions, the save state, and
// whether this page holds the page lock). Every follower of those states
// reads them here, so a page never holds more than this one request open,
// however many screens and tabs follow the engine.
//
// The link is opened once the page holds the page lock and kept open for as
// long as the page runs: when it breaks (the engine stopped), it is opened
// again, a little later each time, and its first piece tells whether the
// engine that answers is a new run.
import { openEngineStream } from "../shell/engine";
import { noteRun, resyncing } from "../shell/engineRun";
import { setLinkState } from "../shell/linkHealth";
import type { SaveState } from "./saveState";
import type { StateSnapshot } from "./followedState";

export interface LinkPiece {
  run: string;
  exam?: StateSnapshot<unknown>;
  work?: StateSnapshot<unknown>;
  save?: SaveState;
  lock?: boolean;
}

export type LinkChannel = "exam" | "work" | "save" | "lock";

const latest = new Map<LinkChannel, unknown>();
const listeners = new Map<LinkChannel, Set<(value: unknown) => void>>();

// Calls the listener with the channel's latest value now (when the link has
// brought one) and with every later one, until the returned function is called.
export function onLinkPiece<T>(channel: LinkChannel, listener: (value: T) => void): () => void {
  const wrapped = listener as (value: unknown) => void;
  let set = listeners.get(channel);
  if (set === undefined) listeners.set(channel, (set = new Set()));
  set.add(wrapped);
  if (latest.has(channel)) wrapped(latest.get(channel));
  return () => set.delete(wrapped);
}

function deliver(piece: LinkPiece): void {
  // Before any state: a new run makes the followers forget the old run's versions.
  noteRun(piece.run);
  for (const channel of ["exam", "work", "save", "lock"] as const) {
    if (!(channel in piece)) continue;
    const value = piece[channel];
    latest.set(channel, value);
    for (const listener of listeners.get(channel) ?? []) listener(value);
  }
}

const firstRetryMs = 250;
const lastRetryMs = 2000;
const wait = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

let paused: { ended: Promise<void>; end: () => void } | null = null;
let current: AbortController | null = null;

// Reads one link until it ends; answers whether any piece arrived.
async function readLink(identity: { owner: string; page: string }, signal: AbortSignal): Promise<boolean> {
  const response = await openEngineStream("link", identity, signal);
  const reader = (response.body as ReadableStream<Uint8Array>).getReader();
  const decoder = new TextDecoder();
  let buffer = "";
  let any = false;
  for (;;) {
    const { value, done } = await reader.read();
    if (done) return any;
    buffer += decoder.decode(value, { stream: true });
    for (let end = buffer.indexOf("\n"); end >= 0; end = buffer.indexOf("\n")) {
      const line = buffer.slice(0, end);
      buffer = buffer.slice(end + 1);
      if (line.trim() === "") continue;
      deliver(JSON.parse(line) as LinkPiece);
      if (!any) {
        any = true;
        setLinkState({ running: true, up: true });
      }
    }
  }
}

export interface LinkSettings {
  // The page as the page lock knows it, asked at every connection.
  identity: () => { owner: string; page: string };
  // The engine says this page no longer holds the lock (it is not taking its
  // state again, which asks for the lock itself).
  onLockNotHeld: () => void;
}

// Opens the link and keeps it open until the returned function is called.
export function startLiveLink(settings: LinkSettings): () => void {
  const stopped = new AbortController();
  const stopLockWatch = onLinkPiece<boolean>("lock", (held) => {
    if (!held && !resyncing()) settings.onLockNotHeld();
  });
  setLinkState({ running: true, up: false });
  void (async () => {
    let retryMs = firstRetryMs;
    while (!stopped.signal.aborted) {
      if (paused !== null) {
        await paused.ended;
        continue;
      }
      const cut = new AbortController();
      current = cut;
      try {
        if (await readLink(settings.identity(), AbortSignal.any([stopped.signal, cut.signal]))) retryMs = firstRetryMs;
      } catch {
        // The engine is away, or cut the link short; it is opened again.
      }
      current = null;
      if (stopped.signal.aborted) break;
      if (cut.signal.aborted) continue;
      setLinkState({ running: true, up: false });
      await wait(retryMs);
      retryMs = Math.min(retryMs * 2, lastRetryMs);
    }
  })();
  return () => {
    stopped.abort();
    stopLockWatch();
    setLinkState({ running: false, up: false });
  };
}

// Closes the link and opens it again only once the returned function is
// called. WebKit prints a page only once no request of it is in flight. The
// engine is still there meanwhile, so the link counts as up.
export function pauseLiveLink(): () => void {
  if (paused === null) {
    let end = () => {};
    const ended = new Promise<void>((resolve) => (end = resolve));
    paused = { ended, end };
  }
  current?.abort();
  const mine = paused;
  return () => {
    if (paused !== mine) return;
    paused = null;
    mine.end();
  };
}
