// The client of the engine. Every rule and every stored record lives in the
// engine behind POST /api/<operation>; this module only carries the calls.
import { engineAwayChanged, linkRunning, whenLinkUp } from "./linkHealth";
import { expectedRunParameter, knownRun, noteRun, restartedMessage, runHeader, whenStateTaken } from "./engineRun";

const tokenKey = "tavrin.token";

interface ErrorAnswer {
  error?: { kind?: unknown; message?: unknown };
}

// An engine failure keeps its own kind, so its text form reads "kind: message"
// the way the screens show failures.
function engineFailure(kind: string, message: string): Error {
  const failure = new Error(message);
  failure.name = kind;
  return failure;
}

function keptToken(): string | null {
  try {
    return sessionStorage.getItem(tokenKey);
  } catch {
    return null;
  }
}

function headersFor(contentType: string): Record<string, string> {
  const headers: Record<string, string> = { "Content-Type": contentType };
  const token = keptToken();
  if (token !== null) headers.Authorization = "Bearer " + token;
  return headers;
}

function post(address: string, args: object, signal?: AbortSignal): Promise<Response> {
  return fetch(address, { method: "POST", headers: headersFor("application/json"), body: JSON.stringify(args), signal });
}

// The address of a call, naming the run whose state the page holds: an
// engine of another run refuses it unrun (see engineRun.ts).
function addressOf(operation: string, query: URLSearchParams = new URLSearchParams()): string {
  const run = knownRun();
  if (run !== undefined) query.set(expectedRunParameter, run);
  const text = query.toString();
  return "/api/" + operation + (text === "" ? "" : "?" + text);
}

function failureOf(response: Response, answer: ErrorAnswer, what: string): Error {
  const { kind, message } = answer.error ?? {};
  if (typeof kind === "string" && typeof message === "string") return engineFailure(kind, message);
  return engineFailure("Error", `The engine could not run "${what}" (status ${response.status}).`);
}

async function answerOf<T>(response: Response, operation: string): Promise<T> {
  noteRun(response.headers?.get(runHeader));
  const answer = (await response.json().catch(() => ({}))) as { value?: T } & ErrorAnswer;
  if (response.ok && "value" in answer) return answer.value as T;
  throw failureOf(response, answer, operation);
}

async function send<T>(operation: string, args: object, signal?: AbortSignal): Promise<T> {
  return answerOf<T>(await post(addressOf(operation), args, signal), operation);
}

// File bytes go as the request's body, never as text inside JSON: a recording
// block would otherwise cost a third more to send and a decoding on arrival.
// The operation's other arguments travel in the address's query.
async function sendBytes<T>(operation: string, args: Record<string, string | number>, body: BodyInit): Promise<T> {
  const query = new URLSearchParams(Object.entries(args).map(([name, value]) => [name, String(value)]));
  const headers = headersFor("application/octet-stream");
  const response = await fetch(addressOf(operation, query), { method: "POST", headers, body });
  return answerOf<T>(response, operation);
}

// Media bytes at an engine address (what assetUrl answers). Like a download,
// it goes beside the ordered queue: a large file must not hold up answers.
export async function fetchEngineBlob(address: string): Promise<Blob> {
  const response = await post(address, {});
  if (response.ok) return response.blob();
  const answer = (await response.json().catch(() => ({}))) as ErrorAnswer;
  throw failureOf(response, answer, address);
}

// A file the engine makes for download (a test's bundle): its bytes and the
// Content-Disposition header that names it. Like every download it goes
// beside the ordered queue, so a large file holds up no other answer.
export interface EngineDownload {
  blob: Blob;
  disposition: string | null;
}

export async function downloadFromEngine(operation: string, args: object = {}): Promise<EngineDownload> {
  const response = await post("/api/" + operation, args);
  if (response.ok) return { blob: await response.blob(), disposition: response.headers.get("Content-Disposition") };
  const answer = (await response.json().catch(() => ({}))) as ErrorAnswer;
  throw failureOf(response, answer, operation);
}

// Calls leave one at a time, in call order: two requests in flight could
// reach the engine out of order, and two quick edits must never store the
// older text last. A failed call does not hold up the ones behind it.
let queueTail: Promise<unknown> = Promise.resolve();

// A call that never reached an engine (the engine is down: the request
// failed on its way) or reached one that had restarted under the page (and
// refused it unrun). Any other failure is the engine's own answer.
function engineAway(error: unknown): boolean {
  if (error instanceof TypeError) return true;
  return error instanceof Error && error.message === restartedMessage;
}

// Calls the engine has not answered, held to be sent again once it is back.
let unanswered = 0;

export function unansweredCalls(): number {
  return unanswered;
}

// Sends until the engine answers. Once the page follows the engine through
// its live link, a call the engine did not answer keeps its place at the
// head of the queue, so nothing typed while the engine was away is dropped
// or overtaken: it goes again, in order, once the link is back and the page
// has taken its state from the engine's new run. Before that (start-up) a
// failure is shown like any other.
async function untilAnswered<T>(request: () => Promise<T>): Promise<T> {
  let held = false;
  try {
    for (;;) {
      await whenStateTaken();
      try {
        return await request();
      } catch (error) {
        if (!engineAway(error) || !linkRunning()) throw error;
        if (!held) {
          held = true;
          unanswered += 1;
          engineAwayChanged();
        }
        await whenLinkUp();
      }
    }
  } finally {
    if (held) {
      unanswered -= 1;
      engineAwayChanged();
    }
  }
}

function inOrder<T>(request: () => Promise<T>): Promise<T> {
  const call = queueTail.then(() => untilAnswered(request));
  queueTail = call.catch(() => undefined);
  return call;
}

// Settles once every call queued so far has been answered and no other has
// joined the queue meanwhile: work that may wait (the media sweep) goes
// behind what the screen asked for as it opened.
export async function whenCallsAnswered(): Promise<void> {
  let tail: Promise<unknown>;
  do {
    tail = queueTail;
    await tail;
  } while (tail !== queueTail);
}

export function callEngine<T = unknown>(operation: string, args: object = {}): Promise<T> {
  return inOrder(() => send<T>(operation, args));
}

// An operation that takes file bytes, in the same order as every other call.
export function callEngineWithBytes<T = unknown>(
  operation: string,
  args: Record<string, string | number>,
  body: BodyInit,
): Promise<T> {
  return inOrder(() => sendBytes<T>(operation, args, body));
}

// The page's live link: a streamed answer, read as it comes (liveLink.ts).
export async function openEngineStream(operation: string, args: object, signal: AbortSignal): Promise<Response> {
  const response = await post("/api/" + operation, args, signal);
  if (response.ok && response.body !== null) return response;
  const answer = (await response.json().catch(() => ({}))) as ErrorAnswer;
  throw failureOf(response, answer, operation);
}

// A call beside the queue, sent at once (the page lock, which a long call
// queued ahead must not let lapse; the steps that take the state again from
// a restarted engine, which the queue waits for). It names no run.
export async function callBesideQueue<T = unknown>(operation: string, args: object = {}): Promise<T> {
  return answerOf<T>(await post("/api/" + operation, args), operation);
}
