import type { ComponentChildren, RefObject } from "preact";
import { settle } from "../../shell/settle";
import { examActions } from "../examStore";
import type { ExamNote } from "../session";

interface AnnotationToolbarProps {
  // "passage-toolbar" or "prompt-toolbar": how it stands by its words.
  kind: string;
  left: number;
  top: number;
  // A prompt's toolbar sits inside a line of text, so it is inline there.
  inline?: boolean;
  elementRef?: RefObject<HTMLElement | null>;
  // Escape pressed inside the toolbar, where the keyboard brought it.
  onEscape?: () => void;
  children: ComponentChildren;
}

// A toolbar's arrow keys go from button to button, round at the ends.
function stepButton(toolbar: HTMLElement, step: 1 | -1): void {
  const buttons = Array.from(toolbar.querySelectorAll<HTMLElement>("button"));
  const at = buttons.indexOf(document.activeElement as HTMLElement);
  if (at === -1 || buttons.length === 0) return;
  buttons[(at + step + buttons.length) % buttons.length].focus();
}

// The floating toolbar by the words it acts on.
export function AnnotationToolbar({ kind, left, top, inline = false, elementRef, onEscape, children }: AnnotationToolbarProps) {
  const Element = inline ? "span" : "div";
  return (
    <Element
      ref={elementRef as RefObject<HTMLDivElement & HTMLSpanElement>}
      class={`annotation-toolbar ${kind}`}
      role="toolbar"
      style={{ left: `${left}px`, top: `${top}px` }}
      // Pressing a button must not drop the selection it acts on.
      onMouseDown={(event: MouseEvent) => event.preventDefault()}
      onKeyDown={(event: KeyboardEvent) => {
        if (event.key === "ArrowLeft" || event.key === "ArrowRight") {
          event.preventDefault();
          stepButton(event.currentTarget as HTMLElement, event.key === "ArrowRight" ? 1 : -1);
          return;
        }
        if (event.key !== "Escape" || onEscape === undefined) return;
        event.preventDefault();
        onEscape();
      }}
    >
      {children}
    </Element>
  );
}

interface SelectionButtonsProps {
  start: number;
  end: number;
  // Called as a button acts: the toolbar closes and the selection goes.
  onDone: () => void;
  onOpenNote: (id: string) => void;
}

// What a selection offers wherever it is made: a highlight, or a note on
// the words that opens in the notes panel.
export function SelectionButtons({ start, end, onDone, onOpenNote }: SelectionButtonsProps) {
  return (
    <>
      <button
        type="button"
        onClick={() => {
          void settle(examActions.addHighlightRange(start, end));
          onDone();
        }}
      >
        Highlight
      </button>
      <button
        type="button"
        onClick={() => {
          onDone();
          void settle(examActions.addNoteRange(start, end).then(onOpenNote));
        }}
      >
        Note
      </button>
    </>
  );
}

interface MarkButtonsProps {
  word: number;
  highlighted: boolean;
  // The notes of the part that cover the word, in note order.
  covering: readonly ExamNote[];
  onDone: () => void;
  onOpenNote: (id: string) => void;
}

// What a marked word offers: removing its highlight, and opening each note
// over it.
export function MarkButtons({ word, highlighted, covering, onDone, onOpenNote }: MarkButtonsProps) {
  return (
    <>
      {highlighted && (
        <button
          type="button"
          onClick={() => {
            void settle(examActions.dropHighlightAt(word));
            onDone();
          }}
        >
          Delete Highlight
        </button>
      )}
      {covering.map((note, i) => (
        <button
          key={note.id}
          type="button"
          onClick={() => {
            onDone();
            onOpenNote(note.id);
          }}
        >
          {covering.length === 1 ? "Open Note" : `Note ${i + 1}`}
        </button>
      ))}
    </>
  );
}
