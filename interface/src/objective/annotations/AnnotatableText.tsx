import { useContext, useMemo, useRef } from "preact/hooks";
import { settle } from "../../shell/settle";
import { examActions } from "../examStore";
import { ExamSessionContext, OpenNoteContext } from "../test/context";
import { AnnotationToolbar, SelectionButtons } from "./AnnotationToolbar";
import { MarkedWords } from "./MarkedWords";
import { rangesAt } from "./ranges";
import { wordAttribute } from "./selection";
import { promptToolbarCorner } from "./toolbarPlacement";
import { useAnchorBox } from "./useAnchorBox";
import { tokenizeParagraphs } from "./tokenize";
import { usePartAnnotations } from "./usePartAnnotations";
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

// A question prompt or body line whose words can be highlighted and noted.
// A click acts at once here (open the note, or drop the highlight); only a
// selection brings up a toolbar, which stays until one of its buttons.
export function AnnotatableText({ text, scope }: AnnotatableTextProps) {
  const session = useContext(ExamSessionContext);
  const openNote = useContext(OpenNoteContext);
  const { highlighted, noted, notes } = usePartAnnotations();
  const container = useRef<HTMLSpanElement>(null);
  const { selection, takeSelection, finish } = useWordSelection(container, session !== null);
  const anchor = useAnchorBox(selection?.measure ?? null);
  const corner = anchor === null ? null : promptToolbarCorner(anchor, window.innerWidth);
  const base = useMemo(() => wordNumberBase(scope, text), [scope, text]);
  const tokens = useMemo(() => tokenizeParagraphs([{ text }]).paragraphs[0].tokens, [text]);

  const onClick = (event: MouseEvent) => {
    if (session === null || !(window.getSelection()?.isCollapsed ?? true)) return;
    const word = wordOf(event.target);
    if (word === null) return;
    const covering = rangesAt(notes, word);
    if (covering.length > 0) openNote.open(covering[0].id);
    else if (highlighted.has(word)) void settle(examActions.dropHighlightAt(word));
  };

  return (
    <>
      <span ref={container} class="annotatable" onMouseUp={takeSelection} onClick={onClick}>
        <MarkedWords tokens={tokens} base={base} highlighted={highlighted} noted={noted} />
      </span>
      {corner !== null && selection !== null && (
        <AnnotationToolbar kind="prompt-toolbar" inline left={corner.left} top={corner.top}>
          <SelectionButtons start={selection.start} end={selection.end} onDone={finish} onOpenNote={openNote.open} />
          <button type="button" aria-label="Close annotation toolbar" onClick={finish}>
            ×
          </button>
        </AnnotationToolbar>
      )}
    </>
  );
}
