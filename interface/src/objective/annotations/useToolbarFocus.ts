import type { RefObject } from "preact";
import { useLayoutEffect, useRef } from "preact/hooks";

export interface ToolbarFocus {
  // The toolbar about to open was asked for from the keyboard: its first
  // button takes the keyboard as soon as it is drawn.
  focusWhenShown: () => void;
  // Whether the keyboard is on the toolbar now, so that closing it should
  // put the keyboard back on the words. A toolbar the mouse uses never has
  // it: pressing its buttons keeps the focus where it was.
  holdsFocus: () => boolean;
}

export function useToolbarFocus(toolbar: RefObject<HTMLElement | null>): ToolbarFocus {
  const wantedRef = useRef(false);
  useLayoutEffect(() => {
    if (!wantedRef.current) return;
    wantedRef.current = false;
    toolbar.current?.querySelector<HTMLElement>("button")?.focus();
  });
  return {
    focusWhenShown: () => {
      wantedRef.current = true;
    },
    holdsFocus: () => toolbar.current?.contains(document.activeElement) ?? false,
  };
}
