// The client of the engine. Every rule and every stored record lives in the
// engine behind POST /api/<operation>; this module only carries the calls.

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

function failureOf(response: Response, answer: ErrorAnswer, what: string): Error {
  const { kind, message } = answer.error ?? {};
  if (typeof kind === "string" && typeof message === "string") return engineFailure(kind, message);
  return engineFailure("Error", `The engine could not run "${what}" (status ${response.status}).`);
}

async function answerOf<T>(response: Response, operation: string): Promise<T> {
  const answer = (await response.json().catch(() => ({}))) as { value?: T } & ErrorAnswer;
  if (response.ok && "value" in answer) return answer.value as T;
  throw failureOf(response, answer, operation);
}

async function send<T>(operation: string, args: object, signal?: AbortSignal): Promise<T> {
  return answerOf<T>(await post("/api/" + operation, args, signal), operation);
}

// File bytes go as the request's body, never as text inside JSON: a recording
// block would otherwise cost a third more to send and a decoding on arrival.
// The operation's other arguments travel in the address's query.
async function sendBytes<T>(operation: string, args: Record<string, string | number>, body: BodyInit): Promise<T> {
  const query = new URLSearchParams(Object.entries(args).map(([name, value]) => [name, String(value)]));
  const headers = headersFor("application/octet-stream");
  const response = await fetch(`/api/${operation}?${query.toString()}`, { method: "POST", headers, body });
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

function inOrder<T>(request: () => Promise<T>): Promise<T> {
  const call = queueTail.then(request);
  queueTail = call.catch(() => undefined);
  return call;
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

// A long-poll waits until the engine has something new, which may take many
// seconds; inside the queue it would hold back every call behind it. It goes
// out at once, beside the queue, and the caller may abandon it.
export function watchEngine<T = unknown>(operation: string, args: object = {}, signal?: AbortSignal): Promise<T> {
  return send<T>(operation, args, signal);
}
