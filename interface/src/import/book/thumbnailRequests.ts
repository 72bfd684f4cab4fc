// The thumbnails of one open document, asked of the engine only for pages
// near the visible area and only a few at a time: a book of several hundred
// pages must not queue hundreds of renderings ahead of the preview the user
// is looking at. A page that scrolls away before its request went out is
// dropped; one that comes back is asked again. Each page is rendered at most
// once. A page whose rendering failed (the engine may drop a thumbnail it
// holds too long) stays without a picture until it next comes near, and is
// asked again then; it is never asked again while it stays in view.

export type RenderThumbnail = (page: number) => Promise<Blob>;

const inFlightLimit = 2;

export class ThumbnailRequests {
  // Pages near the visible area whose request has not gone out yet, in the
  // order they came near.
  private readonly waiting: number[] = [];
  private readonly started = new Set<number>();
  private readonly pictures = new Map<number, string>();
  private inFlight = 0;
  private closed = false;

  constructor(
    private readonly render: RenderThumbnail,
    private readonly onChange: () => void,
    private readonly makeAddress: (blob: Blob) => string = (blob) => URL.createObjectURL(blob),
    private readonly releaseAddress: (url: string) => void = (url) => URL.revokeObjectURL(url),
  ) {}

  // The picture's address once rendered.
  picture(page: number): string | undefined {
    return this.pictures.get(page);
  }

  // Pages waiting for a request, for the tests of this bookkeeping.
  waitingPages(): readonly number[] {
    return this.waiting;
  }

  near(page: number): void {
    if (this.closed || this.started.has(page) || this.waiting.includes(page)) return;
    this.waiting.push(page);
    this.sendNext();
  }

  away(page: number): void {
    const at = this.waiting.indexOf(page);
    if (at >= 0) this.waiting.splice(at, 1);
  }

  // The document is gone: nothing more is asked, pictures are released.
  close(): void {
    this.closed = true;
    this.waiting.length = 0;
    for (const url of this.pictures.values()) this.releaseAddress(url);
    this.pictures.clear();
  }

  private sendNext(): void {
    while (!this.closed && this.inFlight < inFlightLimit && this.waiting.length > 0) {
      const page = this.waiting.shift()!;
      this.started.add(page);
      this.inFlight++;
      void this.render(page)
        .then((blob) => {
          if (this.closed) return;
          this.pictures.set(page, this.makeAddress(blob));
          this.onChange();
        })
        .catch(() => {
          this.started.delete(page);
        })
        .finally(() => {
          this.inFlight--;
          this.sendNext();
        });
    }
  }
}
