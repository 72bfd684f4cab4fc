import type { RefObject } from "preact";
import { useEffect, useMemo, useRef, useState } from "preact/hooks";
import { useLatest } from "../../shell/useLatest";
import type { WordRange } from "./ranges";
import { clearSelection, selectionWordRange, wordAttribute } from "./selection";
import { firstVisibleWord, markStops, moveCursor, nextMark, selectedWords, wordStepOf, type TextWords } from "./wordCursor";

export interface WordKeyboardOptions {
  container: RefObject<HTMLElement | null>;
  // Without a running session the words are only read.
  active: boolean;
  words: TextWords;
  // The highlights and notes whose first words Tab stops at.
  marks: readonly WordRange[];
  // Shift let go over a selection, or Enter on one: the toolbar is wanted.
  onSelectionDone: () => void;
  // Enter on a word without a selection; tells whether it did anything.
  onEnterWord: (word: number, element: HTMLElement) => boolean;
}

export interface WordKeyboard {
  // The word drawn as the keyboard's place; none while the keyboard is
  // elsewhere or the mouse is in use.
  caret: number | null;
  // Gives the keyboard back to the text, at its caret, as a toolbar closes.
  focusCaret: () => void;
}

const wordSelector = `[${wordAttribute}]`;

function wordElement(root: HTMLElement, n: number): HTMLElement | null {
  return root.querySelector<HTMLElement>(`[${wordAttribute}="${n}"]`);
}

function wordAt(target: EventTarget | null): number | null {
  const element = target instanceof Element ? target.closest(wordSelector) : null;
  return element === null ? null : Number(element.getAttribute(wordAttribute));
}

function scrollingAncestor(element: HTMLElement): HTMLElement | null {
  for (let at = element.parentElement; at !== null; at = at.parentElement) {
    const overflow = getComputedStyle(at).overflowY;
    if (overflow === "auto" || overflow === "scroll") return at;
  }
  return null;
}

// The first word in view in the pane the text scrolls in.
function wordInView(root: HTMLElement): number | null {
  const list = root.querySelectorAll<HTMLElement>(wordSelector);
  if (list.length === 0) return null;
  const top = scrollingAncestor(root)?.getBoundingClientRect().top ?? 0;
  const at = firstVisibleWord(list.length, (i) => list[i].getBoundingClientRect().top, top);
  return Number(list[at].getAttribute(wordAttribute));
}

// The page's own selection over the words, so that a keyboard selection
// looks and behaves as one made with the mouse (forced colours included)
// and the toolbars read it the same way.
function selectWords(root: HTMLElement, start: number, end: number): void {
  const first = wordElement(root, start);
  const last = wordElement(root, end);
  if (first !== null && last !== null) window.getSelection()?.setBaseAndExtent(first, 0, last, last.childNodes.length);
}

// The keyboard side of a text that takes highlights (wordCursor.ts says
// how the keys move). The text, not each word, takes the keyboard: a word
// that could take the focus itself could no longer start a selection with
// the mouse. Inside it the caret is drawn on a word; the arrow keys move
// it, Shift with them selects, Tab and Shift+Tab go from mark to mark
// before leaving the text, and letting Shift go (or Enter) over a
// selection asks for the toolbar.
export function useWordKeyboard(options: WordKeyboardOptions): WordKeyboard {
  const { container, active, words, marks } = options;
  const { first, count } = words;
  const [caret, setCaret] = useState<number | null>(null);
  const [showCaret, setShowCaret] = useState(false);
  const anchorRef = useRef<number | null>(null);
  const latest = useLatest(options);
  const stops = useMemo(() => markStops(marks, { first, count }), [marks, first, count]);

  const placeCaret = (root: HTMLElement, word: number) => {
    setCaret(word);
    setShowCaret(true);
    wordElement(root, word)?.scrollIntoView({ block: "nearest", inline: "nearest" });
  };

  const onKeyDown = (event: KeyboardEvent) => {
    const root = container.current;
    if (!active || root === null || event.target !== root || count === 0) return;
    const at = caret ?? wordInView(root) ?? first;
    const step = wordStepOf(event);
    if (step !== null) {
      event.preventDefault();
      const selected = selectionWordRange(root) !== null;
      const next = moveCursor({ caret: at, anchor: selected ? anchorRef.current : null }, step, words);
      anchorRef.current = next.anchor;
      placeCaret(root, next.caret);
      const span = selectedWords(next);
      if (span !== null) selectWords(root, span.start, span.end);
      else if (selected) clearSelection();
      return;
    }
    if (event.key === "Tab" && !event.altKey && !event.ctrlKey && !event.metaKey) {
      const mark = nextMark(stops, at, !event.shiftKey);
      if (mark === null) return;
      event.preventDefault();
      anchorRef.current = null;
      placeCaret(root, mark);
      return;
    }
    if (event.key !== "Enter" || event.shiftKey || event.altKey || event.ctrlKey || event.metaKey) return;
    if (selectionWordRange(root) !== null) {
      event.preventDefault();
      latest.current.onSelectionDone();
      return;
    }
    const element = wordElement(root, at);
    if (element !== null && latest.current.onEnterWord(at, element)) event.preventDefault();
  };

  const onKeyUp = (event: KeyboardEvent) => {
    const root = container.current;
    if (!active || root === null || event.target !== root || event.key !== "Shift" || anchorRef.current === null) return;
    if (selectionWordRange(root) !== null) latest.current.onSelectionDone();
  };

  // Arriving from the keyboard shows the caret: where it was last, or at
  // first the first word in view, which focusing the text leaves in view.
  const onFocus = (event: FocusEvent) => {
    const root = container.current;
    if (!active || root === null || event.target !== root) return;
    if (!root.matches(":focus-visible")) return;
    const word = caret ?? wordInView(root);
    if (word !== null) placeCaret(root, word);
  };

  const onBlur = (event: FocusEvent) => {
    if (event.target === container.current) setShowCaret(false);
  };

  // The mouse works with its own pointer: no caret is drawn for it, but
  // the keyboard goes on from the word it pressed.
  const onMouseDown = (event: MouseEvent) => {
    setShowCaret(false);
    const word = wordAt(event.target);
    if (word !== null) setCaret(word);
  };

  const focusCaret = () => {
    const root = container.current;
    if (root === null) return;
    root.focus({ preventScroll: true });
    setShowCaret(true);
  };

  // The text is one Tab stop while it can be annotated. Its listeners are
  // the hook's own, on the container, so that a text needs no more than the
  // reference to take the keyboard.
  const handlers = useLatest({ onKeyDown, onKeyUp, onFocus, onBlur, onMouseDown });
  const focusable = active && count > 0;
  useEffect(() => {
    const root = container.current;
    if (root === null || !focusable) return;
    root.setAttribute("tabindex", "0");
    const listeners = {
      keydown: (event: Event) => handlers.current.onKeyDown(event as KeyboardEvent),
      keyup: (event: Event) => handlers.current.onKeyUp(event as KeyboardEvent),
      focus: (event: Event) => handlers.current.onFocus(event as FocusEvent),
      blur: (event: Event) => handlers.current.onBlur(event as FocusEvent),
      mousedown: (event: Event) => handlers.current.onMouseDown(event as MouseEvent),
    };
    for (const [name, listener] of Object.entries(listeners)) root.addEventListener(name, listener);
    return () => {
      root.removeAttribute("tabindex");
      for (const [name, listener] of Object.entries(listeners)) root.removeEventListener(name, listener);
    };
  }, [container, focusable, handlers]);

  return { caret: active && showCaret ? caret : null, focusCaret };
}
