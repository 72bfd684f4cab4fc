// The engine's side of a page's live link, for tests that stub fetch: the
// answer to each `link` request is a stream of the pieces the test pushes.
export class FakeLink {
  private controller: ReadableStreamDefaultController<Uint8Array> | undefined;
  opened = 0;

  answer(): Response {
    this.opened += 1;
    const body = new ReadableStream<Uint8Array>({ start: (controller) => void (this.controller = controller) });
    return new Response(body, { status: 200, headers: { "Content-Type": "application/x-ndjson" } });
  }

  push(piece: object): void {
    this.controller?.enqueue(new TextEncoder().encode(JSON.stringify(piece) + "\n"));
  }

  // The engine went away: the stream breaks.
  break(): void {
    this.controller?.error(new TypeError("network error"));
    this.controller = undefined;
  }
}

export function isLinkRequest(url: string): boolean {
  return url.startsWith("/api/link");
}
