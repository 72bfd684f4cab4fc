import type { RefObject } from "preact";
import { useState } from "preact/hooks";
import { clearSelection, selectionWordRange } from "./selection";
import type { Box } from "./toolbarPlacement";

// A run of numbered words the reader has selected, and how to find where it
// is on screen now.
export interface WordSelection {
  start: number;
  end: number;
  measure: () => Box;
}

export interface WordSelectionControls {
  selection: WordSelection | null;
  // For the container's mouseup: takes the selection inside it, if any, and
  // tells whether it did.
  takeSelection: () => boolean;
  // Done with the selection: the page's selection goes too.
  finish: () => void;
  // Forgets the selection, leaving the page's selection as it is.
  setSelection: (selection: WordSelection | null) => void;
}

// The selection side of an annotation toolbar, shared by the passage and the
// question prompts: nothing is taken while `active` is false (no session).
export function useWordSelection(container: RefObject<HTMLElement | null>, active: boolean): WordSelectionControls {
  const [selection, setSelection] = useState<WordSelection | null>(null);
  const takeSelection = () => {
    if (!active || container.current === null) return false;
    const selected = selectionWordRange(container.current);
    if (selected === null) return false;
    setSelection({ start: selected.start, end: selected.end, measure: () => selected.range.getBoundingClientRect() });
    return true;
  };
  const finish = () => {
    clearSelection();
    setSelection(null);
  };
  return { selection, takeSelection, finish, setSelection };
}
