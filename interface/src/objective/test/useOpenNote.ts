import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from "preact/hooks";
import { makeGeneralNote, newNoteId } from "../groups/noteTexts";
import type { ExamNote } from "../session";
import type { OpenNote } from "./context";

export interface OpenNoteControls {
  // What the notes panel and the annotation toolbars share.
  openNote: OpenNote;
  // "Notes (n)": the open note stays, else the first in the session's order.
  showNotes: () => void;
  // "New note": a general note, opened at once.
  newNote: () => void;
}

// Which note the notes panel shows. The panel takes the keyboard when it
// opens; when it closes (hidden, or its note deleted) the keyboard goes back
// to whatever had it when the panel opened, if that is still there.
export function useOpenNote(notes: ExamNote[]): OpenNoteControls {
  const [openId, setOpenId] = useState<string | null>(null);
  const openerRef = useRef<HTMLElement | null>(null);
  // Whether the panel is open as last drawn, and as last asked for (several
  // asks may come before it is drawn again).
  const drawnOpenRef = useRef(false);
  const askedOpenRef = useRef(false);

  // A deleted note closes the panel that showed it.
  useEffect(() => {
    if (openId !== null && openId !== newNoteId && !notes.some((note) => note.id === openId)) setOpenId(null);
  }, [openId, notes]);

  useLayoutEffect(() => {
    const isOpen = openId !== null;
    if (drawnOpenRef.current && !isOpen) {
      // Only when the keyboard went with the panel: a press elsewhere that
      // closed it keeps its own focus.
      const lost = document.activeElement === null || document.activeElement === document.body;
      if (lost && openerRef.current?.isConnected) openerRef.current.focus();
      openerRef.current = null;
    }
    drawnOpenRef.current = isOpen;
    askedOpenRef.current = isOpen;
  }, [openId]);

  // Remembered once, as the panel opens; switching notes inside it keeps it.
  const show = useCallback((id: string | null) => {
    if (id !== null && !askedOpenRef.current) {
      const focused = document.activeElement;
      openerRef.current = focused instanceof HTMLElement && focused !== document.body ? focused : null;
    }
    askedOpenRef.current = id !== null;
    setOpenId(id);
  }, []);

  const openNote = useMemo<OpenNote>(() => ({ openId, open: show }), [openId, show]);

  const showNotes = () => {
    if (openId !== null && notes.some((note) => note.id === openId)) return;
    show(notes[0]?.id ?? null);
  };

  // The panel opens on the new note at once, before the engine has made it,
  // so that what is typed straight away goes into it.
  const newNote = () => {
    show(newNoteId);
    const stillWaiting = (then: string | null) => (current: string | null) => (current === newNoteId ? then : current);
    makeGeneralNote().then(
      (id) => setOpenId(stillWaiting(id)),
      () => setOpenId(stillWaiting(null)),
    );
  };

  return { openNote, showNotes, newNote };
}
