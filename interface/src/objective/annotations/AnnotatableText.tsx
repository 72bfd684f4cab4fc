import { useContext, useMemo, useRef, useState } from "preact/hooks";
import { examActions } from "../examStore";
import { settle } from "../../shell/settle";
import { ExamSessionContext, OpenNoteContext } from "../test/context";
import { MarkedWords } from "./MarkedWords";
import { rangesAt } from "./ranges";
import { clearSelection, selectionWordRange, wordAttribute } from "./selection";
import { promptToolbarCorner } from "./toolbarPlacement";
import { useAnchorBox } from "./useAnchorBox";
import { tokenizeParagraphs } from "./tokenize";
import { usePartAnnotations } from "./usePartAnnotations";
import { wordNumberBase } from "./wordNumbers";

interface AnnotatableTextProps {
  text: string;
  scope: string;
}

interface OpenToolbar {
  start: number;
  end: number;
  measure: () => DOMRect;
}

function wordOf(target: EventTarget | null): number | null {
  const word = target instanceof Element ? target.closest(`[${wordAttribute}]`) : null;
  return word === null ? null : Number(word.getAttribute(wordAttribute));
}

// A question prompt or body line whose words can be highlighted and noted.
// A click acts at once here (open the note, or drop the highlight); only a
// selection brings up a toolbar, which stays until one of its buttons.
export function AnnotatableText({ text, scope }: AnnotatableTextProps) {
  const session = useContext(ExamSessionContext);
  const openNote = useContext(OpenNoteContext);
  const { highlighted, noted, notes } = usePartAnnotations();
  const container = useRef<HTMLSpanElement>(null);
  const [toolbar, setToolbar] = useState<OpenToolbar | null>(null);
  const anchor = useAnchorBox(toolbar?.measure ?? null);
  const corner = anchor === null ? null : promptToolbarCorner(anchor, window.innerWidth);
  const base = useMemo(() => wordNumberBase(scope, text), [scope, text]);
  const tokens = useMemo(() => tokenizeParagraphs([{ text }]).paragraphs[0].tokens, [text]);

  const onMouseUp = () => {
    if (session === null) return;
    const selected = selectionWordRange(container.current!);
    if (selected === null) return;
    setToolbar({ start: selected.start, end: selected.end, measure: () => selected.range.getBoundingClientRect() });
  };

  const onClick = (event: MouseEvent) => {
    if (session === null || !(window.getSelection()?.isCollapsed ?? true)) return;
    const word = wordOf(event.target);
    if (word === null) return;
    const covering = rangesAt(notes, word);
    if (covering.length > 0) openNote.open(covering[0].id);
    else if (highlighted.has(word)) settle(examActions.dropHighlightAt(word));
  };

  const finish = () => {
    clearSelection();
    setToolbar(null);
  };
  const highlight = () => {
    settle(examActions.addHighlightRange(toolbar!.start, toolbar!.end));
    finish();
  };
  const note = () => {
    const { start, end } = toolbar!;
    finish();
    void settle(examActions.addNoteRange(start, end).then(openNote.open));
  };

  return (
    <>
      <span ref={container} class="annotatable" onMouseUp={onMouseUp} onClick={onClick}>
        <MarkedWords tokens={tokens} base={base} highlighted={highlighted} noted={noted} />
      </span>
      {corner !== null && (
        <span
          class="annotation-toolbar prompt-toolbar"
          role="toolbar"
          style={{ left: `${corner.left}px`, top: `${corner.top}px` }}
          // Pressing a button must not drop the selection it acts on.
          onMouseDown={(event) => event.preventDefault()}
        >
          <button type="button" onClick={highlight}>
            Highlight
          </button>
          <button type="button" onClick={note}>
            Note
          </button>
          <button type="button" aria-label="Close annotation toolbar" onClick={finish}>
            ×
          </button>
        </span>
      )}
    </>
  );
}
