// The keyboard's place in a text that takes highlights: the text takes the
// keyboard as one whole, one word in it is the caret, and Shift with the
// arrow keys selects from the word where it was first held. A text's words carry consecutive numbers (a
// passage from 0, any other text from its base), so the cursor works on
// word numbers within [first, first + count).

import type { WordRange } from "./ranges";

export interface WordCursor {
  // The word that has the keyboard.
  caret: number;
  // The word a Shift selection started from; none without one.
  anchor: number | null;
}

export interface TextWords {
  first: number;
  count: number;
}

export interface WordStep {
  step: 1 | -1;
  // Shift held: the selection grows or shrinks instead of going.
  extend: boolean;
}

// The word step a key press asks for. Alt, Control and Command with an
// arrow belong to the browser and the system.
export function wordStepOf(event: Pick<KeyboardEvent, "key" | "shiftKey" | "altKey" | "ctrlKey" | "metaKey">): WordStep | null {
  if (event.altKey || event.ctrlKey || event.metaKey) return null;
  if (event.key === "ArrowRight") return { step: 1, extend: event.shiftKey };
  if (event.key === "ArrowLeft") return { step: -1, extend: event.shiftKey };
  return null;
}

const clamp = (n: number, words: TextWords) => Math.min(Math.max(n, words.first), words.first + words.count - 1);

// Where one press of an arrow key leaves the cursor. The first Shift press
// selects the caret's own word; each one after moves the caret, and the
// selection is everything from the anchor to the caret, whichever side.
// A plain arrow drops the selection and moves the caret.
export function moveCursor(cursor: WordCursor, { step, extend }: WordStep, words: TextWords): WordCursor {
  if (!extend) return { caret: clamp(cursor.caret + step, words), anchor: null };
  if (cursor.anchor === null) return { caret: cursor.caret, anchor: cursor.caret };
  return { caret: clamp(cursor.caret + step, words), anchor: cursor.anchor };
}

// The words a cursor selects, first to last; none without an anchor.
export function selectedWords(cursor: WordCursor): { start: number; end: number } | null {
  if (cursor.anchor === null) return null;
  return { start: Math.min(cursor.anchor, cursor.caret), end: Math.max(cursor.anchor, cursor.caret) };
}

// Where Tab and Shift+Tab stop inside a text: the first word of every
// highlight and note that lies in it, in reading order, so each mark can be
// reached and opened without a mouse.
export function markStops(marks: readonly WordRange[], words: TextWords): number[] {
  const starts = marks.map(({ start }) => start).filter((start) => start >= words.first && start < words.first + words.count);
  return [...new Set(starts)].sort((a, b) => a - b);
}

// The mark Tab (forwards) or Shift+Tab (backwards) goes to from the caret;
// none past the last or before the first, where the key leaves the text.
export function nextMark(stops: readonly number[], caret: number, forwards: boolean): number | null {
  if (forwards) return stops.find((stop) => stop > caret) ?? null;
  for (let i = stops.length - 1; i >= 0; i--) if (stops[i] < caret) return stops[i];
  return null;
}

// The first word wholly below the top of the visible stretch, given how to
// read each word's top edge in reading order (never decreasing); the last
// word when the text lies wholly above it. A position in the list, found
// with a handful of reads, since each read measures the page.
export function firstVisibleWord(count: number, topOf: (position: number) => number, visibleTop: number): number {
  let low = 0;
  let high = count;
  while (low < high) {
    const middle = (low + high) >> 1;
    if (topOf(middle) < visibleTop) low = middle + 1;
    else high = middle;
  }
  return Math.min(low, count - 1);
}
