import { useContext, useEffect, useMemo, useRef, useState } from "preact/hooks";
import { AnnotationToolbar, MarkButtons, SelectionButtons } from "../annotations/AnnotationToolbar";
import { MarkedWords } from "../annotations/MarkedWords";
import { rangesAt } from "../annotations/ranges";
import { wordAttribute } from "../annotations/selection";
import { passageToolbarAnchor, type Box } from "../annotations/toolbarPlacement";
import { useAnchorBox } from "../annotations/useAnchorBox";
import { tokenizeParagraphs } from "../annotations/tokenize";
import { usePartAnnotations } from "../annotations/usePartAnnotations";
import { useToolbarFocus } from "../annotations/useToolbarFocus";
import { useWordKeyboard } from "../annotations/useWordKeyboard";
import { useWordSelection } from "../annotations/useWordSelection";
import type { Passage } from "../paper";
import { ExamSessionContext } from "../test/context";
import { ImageViewer } from "./ImageViewer";
import "./groups.css";

interface PassageViewProps {
  passage: Passage;
  onOpenNote: (id: string) => void;
}

// A marked word that was clicked, offering what can be done with its marks.
interface MarkedWord {
  word: number;
  measure: () => Box;
}

// The reading passage. Its words are numbered from 0 across paragraphs; a
// selection offers Highlight and Note, a click on a marked word (or Enter
// on it) offers what can be done with the marks it carries. One toolbar at
// a time. The keyboard selects as useWordKeyboard says; a toolbar it asked
// for takes the keyboard and gives it back to the words when it closes.
export function PassageView({ passage, onOpenNote }: PassageViewProps) {
  const session = useContext(ExamSessionContext);
  const { part, highlights, highlighted, noted, notes } = usePartAnnotations();
  const paragraphs = useRef<HTMLDivElement>(null);
  const toolbarElement = useRef<HTMLDivElement>(null);
  const { selection, takeSelection, finish: finishSelection, setSelection } = useWordSelection(paragraphs, session !== null);
  const [marked, setMarked] = useState<MarkedWord | null>(null);
  const tokenized = useMemo(() => tokenizeParagraphs(passage.paragraphs), [passage]);
  const toolbarFocus = useToolbarFocus(toolbarElement);
  const marks = useMemo(() => [...highlights, ...notes], [highlights, notes]);

  const showMarks = (word: number, element: Element) => {
    setSelection(null);
    setMarked({ word, measure: () => element.getBoundingClientRect() });
  };

  const keyboard = useWordKeyboard({
    container: paragraphs,
    active: session !== null,
    words: { first: 0, count: tokenized.wordCount },
    marks,
    onSelectionDone: () => {
      if (!takeSelection()) return;
      setMarked(null);
      toolbarFocus.focusWhenShown();
    },
    onEnterWord: (word, element) => {
      if (!highlighted.has(word) && !noted.has(word)) return false;
      showMarks(word, element);
      toolbarFocus.focusWhenShown();
      return true;
    },
  });

  // Another part's marks mean nothing here.
  useEffect(() => {
    setSelection(null);
    setMarked(null);
  }, [part, setSelection]);

  const open = selection !== null || marked !== null;
  useEffect(() => {
    if (!open) return;
    const close = () => {
      setSelection(null);
      setMarked(null);
    };
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key === "Escape") close();
    };
    // Pressing anywhere but on the toolbar starts something else.
    const onMouseDown = (event: MouseEvent) => {
      if (!toolbarElement.current?.contains(event.target as Node)) close();
    };
    document.addEventListener("keydown", onKeyDown);
    document.addEventListener("mousedown", onMouseDown);
    return () => {
      document.removeEventListener("keydown", onKeyDown);
      document.removeEventListener("mousedown", onMouseDown);
    };
  }, [open, setSelection]);

  const onMouseUp = () => {
    if (takeSelection()) setMarked(null);
  };

  const onClick = (event: MouseEvent) => {
    if (session === null || !(window.getSelection()?.isCollapsed ?? true)) return;
    const word = event.target instanceof Element ? event.target.closest(`[${wordAttribute}]`) : null;
    if (word === null) return;
    const n = Number(word.getAttribute(wordAttribute));
    if (highlighted.has(n) || noted.has(n)) showMarks(n, word);
  };

  const finish = () => {
    if (toolbarFocus.holdsFocus()) keyboard.focusCaret();
    finishSelection();
    setMarked(null);
  };

  let buttons = null;
  if (selection !== null) {
    buttons = <SelectionButtons start={selection.start} end={selection.end} onDone={finish} onOpenNote={onOpenNote} />;
  } else if (marked !== null) {
    const { word } = marked;
    buttons = (
      <MarkButtons
        word={word}
        highlighted={highlighted.has(word)}
        covering={rangesAt(notes, word)}
        onDone={finish}
        onOpenNote={onOpenNote}
      />
    );
  }

  const box = useAnchorBox(selection?.measure ?? marked?.measure ?? null);
  const anchor = box === null ? null : passageToolbarAnchor(box);

  return (
    <article class="passage">
      <div class="passage-header">
        <h2 class="passage-title">{passage.title}</h2>
        {passage.subtitle !== undefined && <p class="passage-subtitle">{passage.subtitle}</p>}
        {passage.image !== undefined && <ImageViewer reference={passage.image} alt={passage.imageAlt ?? "Original passage page"} />}
      </div>
      <div ref={paragraphs} class="passage-paragraphs" onMouseUp={onMouseUp} onClick={onClick}>
        {tokenized.paragraphs.map((paragraph, i) => (
          <p key={i} class="passage-paragraph">
            {paragraph.label !== undefined && (
              <strong class="passage-label" aria-hidden="true">
                {paragraph.label}
              </strong>
            )}
            <MarkedWords
              tokens={paragraph.tokens}
              base={0}
              highlighted={highlighted}
              noted={noted}
              caret={keyboard.caret}
            />
          </p>
        ))}
      </div>
      {anchor !== null && (
        <AnnotationToolbar
          kind="passage-toolbar"
          left={anchor.centre}
          top={anchor.bottom}
          elementRef={toolbarElement}
          onEscape={keyboard.focusCaret}
        >
          {buttons}
        </AnnotationToolbar>
      )}
    </article>
  );
}
