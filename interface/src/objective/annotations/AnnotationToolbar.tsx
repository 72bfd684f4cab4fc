import type { ComponentChildren, RefObject } from "preact";
import { settle } from "../../shell/settle";
import { examActions } from "../examStore";

interface AnnotationToolbarProps {
  // "passage-toolbar" or "prompt-toolbar": how it stands by its words.
  kind: string;
  left: number;
  top: number;
  // A prompt's toolbar sits inside a line of text, so it is inline there.
  inline?: boolean;
  elementRef?: RefObject<HTMLDivElement | null>;
  children: ComponentChildren;
}

// The floating toolbar by the words it acts on.
export function AnnotationToolbar({ kind, left, top, inline = false, elementRef, children }: AnnotationToolbarProps) {
  const Element = inline ? "span" : "div";
  return (
    <Element
      ref={elementRef}
      class={`annotation-toolbar ${kind}`}
      role="toolbar"
      style={{ left: `${left}px`, top: `${top}px` }}
      // Pressing a button must not drop the selection it acts on.
      onMouseDown={(event: MouseEvent) => event.preventDefault()}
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
