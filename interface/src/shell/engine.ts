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

function post(address: string, args: object, signal?: AbortSignal): Promise<Response> {
  const headers: Record<string, string> = { "Content-Type": "application/json" };
  const token = keptToken();
  if (token !== null) headers.Authorization = "Bearer " + token;
  return fetch(address, { method: "POST", headers, body: JSON.stringify(args), signal });
}

function failureOf(response: Response, answer: ErrorAnswer, what: string): Error {
  const { kind, message } = answer.error ?? {};
  if (typeof kind === "string" && typeof message === "string") return engineFailure(kind, message);
  return engineFailure("Error", `The engine could not run "${what}" (status ${response.status}).`);
}

async function send<T>(operation: string, args: object, signal?: AbortSignal): Promise<T> {
  const response = await post("/api/" + operation, args, signal);
  const answer = (await response.json().catch(() => ({}))) as { value?: T } & ErrorAnswer;
  if (response.ok && "value" in answer) return answer.value as T;
  throw failureOf(response, answer, operation);
}

// Media bytes at an engine address (what assetUrl answers). Like a download,
// it goes beside the ordered queue: a large file must not hold up answers.
export async function fetchEngineBlob(address: string): Promise<Blob> {
  const response = await post(address, {});
  if (response.ok) return response.blob();
  const answer = (await response.json().catch(() => ({}))) as ErrorAnswer;
  throw failureOf(response, answer, address);
}

// Calls leave one at a time, in call order: two requests in flight could
// reach the engine out of order, and two quick edits must never store the
// older text last. A failed call does not hold up the ones behind it.
let queueTail: Promise<unknown> = Promise.resolve();

export function callEngine<T = unknown>(operation: string, args: object = {}): Promise<T> {
  const call = queueTail.then(() => send<T>(operation, args));
  queueTail = call.catch(() => undefined);
  return call;
}

// A long-poll waits until the engine has something new, which may take many
// seconds; inside the queue it would hold back every call behind it. It goes
// out at once, beside the queue, and the caller may abandon it.
export function watchEngine<T = unknown>(operation: string, args: object = {}, signal?: AbortSignal): Promise<T> {
  return send<T>(operation, args, signal);
}
