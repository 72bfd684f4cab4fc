import { useEffect, useRef, useState } from "preact/hooks";
import { ThumbnailRequests, type RenderThumbnail } from "./thumbnailRequests";

// How near the visible area a thumbnail must come to be asked for.
const nearMargin = "250px";

type ElementRef = (element: HTMLElement | null) => void;

// The thumbnails of the open document, asked for as they scroll near the
// visible part of `list`. Answers a ref for each page's element and the
// picture's address once rendered.
export function usePdfThumbnails(handle: number | null, render: RenderThumbnail) {
  const list = useRef<HTMLDivElement>(null);
  const [, setDrawn] = useState(0);
  const [requests, setRequests] = useState<ThumbnailRequests | null>(null);
  // Page of each element shown, and one stable ref per page, so that a
  // redraw neither stops nor restarts the observation.
  const pagesRef = useRef(new Map<Element, number>());
  const stableRefs = useRef(new Map<number, ElementRef>());
  const observerRef = useRef<IntersectionObserver | null>(null);

  useEffect(() => {
    if (handle === null) return;
    const made = new ThumbnailRequests(render, () => setDrawn((count) => count + 1));
    setRequests(made);
    return () => made.close();
    // The renderer belongs to the document: a new one comes with a new handle.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [handle]);

  useEffect(() => {
    if (requests === null || list.current === null) return;
    const made = new IntersectionObserver(
      (entries) => {
        for (const entry of entries) {
          const page = pagesRef.current.get(entry.target);
          if (page === undefined) continue;
          if (entry.isIntersecting) requests.near(page);
          else requests.away(page);
        }
      },
      { root: list.current, rootMargin: nearMargin },
    );
    for (const element of pagesRef.current.keys()) made.observe(element);
    observerRef.current = made;
    return () => {
      made.disconnect();
      observerRef.current = null;
    };
  }, [requests]);

  const thumbnailRef = (page: number): ElementRef => {
    let ref = stableRefs.current.get(page);
    if (ref !== undefined) return ref;
    let shown: HTMLElement | null = null;
    ref = (element) => {
      if (shown !== null) {
        observerRef.current?.unobserve(shown);
        pagesRef.current.delete(shown);
      }
      shown = element;
      if (element === null) return;
      pagesRef.current.set(element, page);
      observerRef.current?.observe(element);
    };
    stableRefs.current.set(page, ref);
    return ref;
  };

  return { list, thumbnailRef, picture: (page: number) => requests?.picture(page) };
}
