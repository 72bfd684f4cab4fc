import { useEffect, useState } from "preact/hooks";

// How many rows of a long list to draw now. The first screenful is drawn at
// once; the rest follow a batch at a time after each paint, so two thousand
// rows never hold back the first sight of the list, and no single task runs
// long enough to make the page stutter.
export function useRevealedCount(total: number, first = 30, batch = 500): number {
  const [count, setCount] = useState(first);
  useEffect(() => {
    if (count >= total) return;
    let timer: ReturnType<typeof setTimeout> | undefined;
    // An animation frame runs just before a paint; a task queued from it
    // runs once that paint is done.
    const frame = requestAnimationFrame(() => {
      timer = setTimeout(() => setCount((shown) => Math.min(total, shown + batch)), 0);
    });
    return () => {
      cancelAnimationFrame(frame);
      clearTimeout(timer);
    };
  }, [count, total, batch]);
  return Math.min(count, total);
}
