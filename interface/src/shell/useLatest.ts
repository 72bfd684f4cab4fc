import type { RefObject } from "preact";
import { useLayoutEffect, useRef } from "preact/hooks";

// A reference that always holds the value of the last render, for listeners
// installed once that must call the newest callback or read the newest
// state. It is brought up to date after each render, before paint and before
// any event can reach a listener, never during the render itself.
export function useLatest<T>(value: T): RefObject<T> {
  const ref = useRef(value);
  useLayoutEffect(() => {
    ref.current = value;
  });
  return ref;
}
