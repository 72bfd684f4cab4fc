import { useContext, useEffect, useMemo, useRef, useState } from "preact/hooks";
import { MarkedWords } from "../annotations/MarkedWords";
import { rangesAt } from "../annotations/ranges";
import { clearSelection, selectionWordRange, wordAttribute } from "../annotations/selection";
import { passageToolbarAnchor, type Box } from "../annotations/toolbarPlacement";
import { useAnchorBox } from "../annotations/useAnchorBox";
import { tokenizeParagraphs } from "../annotations/tokenize";
import { usePartAnnotations } from "../annotations/usePartAnnotations";
import { examActions } from "../examStore";
import type { Passage } from "../paper";
import { ExamSessionContext } from "../test/context";
import { ImageViewer } from "./ImageViewer";
import { settle } from "../../shell/settle";
import "./groups.css";

interface PassageViewProps {
  passage: Passage;
  onOpenNote: (id: string) => void;
}

type Toolbar =
  | { mode: "closed" }
  | { mode: "selection"; start: number; end: number; measure: () => Box }
  | { mode: "existing"; word: number; measure: () => Box };

const closed: Toolbar = { mode: "closed" };

// The reading passage. Its words are numbered from 0 across paragraphs; a
// selection offers Highlight and Note, a click on a marked word offers what
// can be done with the marks it carries.
export function PassageView({ passage, onOpenNote }: PassageViewProps) {
  const session = useContext(ExamSessionContext);
  const { part, highlighted, noted, notes } = usePartAnnotations();
  const paragraphs = useRef<HTMLDivElement>(null);
  const toolbarElement = useRef<HTMLDivElement>(null);
  const [toolbar, setToolbar] = useState<Toolbar>(closed);
  const tokenized = useMemo(() => tokenizeParagraphs(passage.paragraphs), [passage]);

  // Another part's marks mean nothing here.
  useEffect(() => setToolbar(closed), [part]);

  const open = toolbar.mode !== "closed";
  useEffect(() => {
    if (!open) return;
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key === "Escape") setToolbar(closed);
    };
    // Pressing anywhere but on the toolbar starts something else.
    const onMouseDown = (event: MouseEvent) => {
      if (!toolbarElement.current?.contains(event.target as Node)) setToolbar(closed);
    };
    document.addEventListener("keydown", onKeyDown);
    document.addEventListener("mousedown", onMouseDown);
    return () => {
      document.removeEventListener("keydown", onKeyDown);
      document.removeEventListener("mousedown", onMouseDown);
    };
  }, [open]);

  const onMouseUp = () => {
    if (session === null) return;
    const selected = selectionWordRange(paragraphs.current!);
    if (selected !== null)
      setToolbar({ mode: "selection", start: selected.start, end: selected.end, measure: () => selected.range.getBoundingClientRect() });
  };

  const onClick = (event: MouseEvent) => {
    if (session === null || !(window.getSelection()?.isCollapsed ?? true)) return;
    const word = event.target instanceof Element ? event.target.closest(`[${wordAttribute}]`) : null;
    if (word === null) return;
    const n = Number(word.getAttribute(wordAttribute));
    if (highlighted.has(n) || noted.has(n)) setToolbar({ mode: "existing", word: n, measure: () => word.getBoundingClientRect() });
  };

  const finish = () => {
    clearSelection();
    setToolbar(closed);
  };

  let buttons = null;
  if (toolbar.mode === "selection") {
    const { start, end } = toolbar;
    buttons = (
      <>
        <button
          type="button"
          onClick={() => {
            settle(examActions.addHighlightRange(start, end));
            finish();
          }}
        >
          Highlight
        </button>
        <button
          type="button"
          onClick={() => {
            finish();
            void settle(examActions.addNoteRange(start, end).then(onOpenNote));
          }}
        >
          Note
        </button>
      </>
    );
  } else if (toolbar.mode === "existing") {
    const { word } = toolbar;
    const covering = rangesAt(notes, word);
    buttons = (
      <>
        {highlighted.has(word) && (
          <button
            type="button"
            onClick={() => {
              settle(examActions.dropHighlightAt(word));
              finish();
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
              finish();
              onOpenNote(note.id);
            }}
          >
            {covering.length === 1 ? "Open Note" : `Note ${i + 1}`}
          </button>
        ))}
      </>
    );
  }

  const box = useAnchorBox(toolbar.mode === "closed" ? null : toolbar.measure);
  const anchor = box === null ? null : passageToolbarAnchor(box);

  return (
    <article class="passage">
      <header class="passage-header">
        <h2 class="passage-title">{passage.title}</h2>
        {passage.subtitle !== undefined && <p class="passage-subtitle">{passage.subtitle}</p>}
        {passage.image !== undefined && <ImageViewer reference={passage.image} alt={passage.imageAlt ?? "Original passage page"} />}
      </header>
      <div ref={paragraphs} class="passage-paragraphs" onMouseUp={onMouseUp} onClick={onClick}>
        {tokenized.paragraphs.map((paragraph, i) => (
          <p key={i} class="passage-paragraph">
            {paragraph.label !== undefined && (
              <strong class="passage-label" aria-hidden="true">
                {paragraph.label}
              </strong>
            )}
            <MarkedWords tokens={paragraph.tokens} base={0} highlighted={highlighted} noted={noted} />
          </p>
        ))}
      </div>
      {anchor !== null && (
        <div
          ref={toolbarElement}
          class="annotation-toolbar passage-toolbar"
          role="toolbar"
          style={{ left: `${anchor.centre}px`, top: `${anchor.bottom}px` }}
          // Pressing a button must not drop the selection it acts on.
          onMouseDown={(event) => event.preventDefault()}
        >
          {buttons}
        </div>
      )}
    </article>
  );
}
