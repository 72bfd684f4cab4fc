import { useContext, useMemo, useRef, useState } from "preact/hooks";
import { settle } from "../../shell/settle";
import { examActions } from "../examStore";
import { ExamSessionContext, OpenNoteContext } from "../test/context";
import { AnnotationToolbar, MarkButtons, SelectionButtons } from "./AnnotationToolbar";
import { MarkedWords } from "./MarkedWords";
import { rangesAt } from "./ranges";
import { wordAttribute } from "./selection";
import { promptToolbarCorner, type Box } from "./toolbarPlacement";
import { useAnchorBox } from "./useAnchorBox";
import { tokenizeParagraphs } from "./tokenize";
import { usePartAnnotations } from "./usePartAnnotations";
import { useToolbarFocus } from "./useToolbarFocus";
import { useWordKeyboard } from "./useWordKeyboard";
import { useWordSelection } from "./useWordSelection";
import { wordNumberBase } from "./wordNumbers";

interface AnnotatableTextProps {
  text: string;
  scope: string;
}

function wordOf(target: EventTarget | null): number | null {
  const word = target instanceof Element ? target.closest(`[${wordAttribute}]`) : null;
  return word === null ? null : Number(word.getAttribute(wordAttribute));
}

// A marked word the keyboard asked about with Enter.
interface MarkedWord {
  word: number;
  measure: () => Box;
}

// A question prompt or body line whose words can be highlighted and noted.
// A click acts at once here (open the note, or drop the highlight); only a
// selection brings up a toolbar, which stays until one of its buttons. The
// keyboard has no click: Enter on a marked word brings up a toolbar with
// what can be done with its marks, and a toolbar the keyboard is on also
// closes with Escape, giving the keyboard back to the words.
export function AnnotatableText({ text, scope }: AnnotatableTextProps) {
  const session = useContext(ExamSessionContext);
  const openNote = useContext(OpenNoteContext);
  const { highlights, highlighted, noted, notes } = usePartAnnotations();
  const container = useRef<HTMLSpanElement>(null);
  const toolbarElement = useRef<HTMLElement>(null);
  const { selection, takeSelection, finish: finishSelection, setSelection } = useWordSelection(container, session !== null);
  const [marked, setMarked] = useState<MarkedWord | null>(null);
  const anchor = useAnchorBox(selection?.measure ?? marked?.measure ?? null);
  const corner = anchor === null ? null : promptToolbarCorner(anchor, window.innerWidth);
  const base = useMemo(() => wordNumberBase(scope, text), [scope, text]);
  const tokens = useMemo(() => tokenizeParagraphs([{ text }]).paragraphs[0].tokens, [text]);
  const wordCount = useMemo(() => tokens.filter((token) => !token.space).length, [tokens]);
  const marks = useMemo(() => [...highlights, ...notes], [highlights, notes]);
  const toolbarFocus = useToolbarFocus(toolbarElement);

  const keyboard = useWordKeyboard({
    container,
    active: session !== null,
    words: { first: base, count: wordCount },
    marks,
    onSelectionDone: () => {
      if (!takeSelection()) return;
      setMarked(null);
      toolbarFocus.focusWhenShown();
    },
    onEnterWord: (word, element) => {
      if (!highlighted.has(word) && !noted.has(word)) return false;
      setSelection(null);
      setMarked({ word, measure: () => element.getBoundingClientRect() });
      toolbarFocus.focusWhenShown();
      return true;
    },
  });

  const finish = () => {
    if (toolbarFocus.holdsFocus()) keyboard.focusCaret();
    finishSelection();
    setMarked(null);
  };

  const onClick = (event: MouseEvent) => {
    if (session === null || !(window.getSelection()?.isCollapsed ?? true)) return;
    const word = wordOf(event.target);
    if (word === null) return;
    const covering = rangesAt(notes, word);
    if (covering.length > 0) openNote.open(covering[0].id);
    else if (highlighted.has(word)) void settle(examActions.dropHighlightAt(word));
  };

  let buttons = null;
  if (selection !== null) {
    buttons = <SelectionButtons start={selection.start} end={selection.end} onDone={finish} onOpenNote={openNote.open} />;
  } else if (marked !== null) {
    buttons = (
      <MarkButtons
        word={marked.word}
        highlighted={highlighted.has(marked.word)}
        covering={rangesAt(notes, marked.word)}
        onDone={finish}
        onOpenNote={openNote.open}
      />
    );
  }

  return (
    <>
      <span ref={container} class="annotatable" onMouseUp={takeSelection} onClick={onClick}>
        <MarkedWords tokens={tokens} base={base} highlighted={highlighted} noted={noted} caret={keyboard.caret} />
      </span>
      {corner !== null && buttons !== null && (
        <AnnotationToolbar
          kind="prompt-toolbar"
          inline
          left={corner.left}
          top={corner.top}
          elementRef={toolbarElement}
          onEscape={finish}
        >
          {buttons}
          <button type="button" aria-label="Close annotation toolbar" onClick={finish}>
            ×
          </button>
        </AnnotationToolbar>
      )}
    </>
  );
}
