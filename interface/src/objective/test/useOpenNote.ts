import { useEffect, useMemo, useState } from "preact/hooks";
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

// Which note the notes panel shows.
export function useOpenNote(notes: ExamNote[]): OpenNoteControls {
  const [openId, setOpenId] = useState<string | null>(null);

  // A deleted note closes the panel that showed it.
  useEffect(() => {
    if (openId !== null && openId !== newNoteId && !notes.some((note) => note.id === openId)) setOpenId(null);
  }, [openId, notes]);

  const openNote = useMemo<OpenNote>(() => ({ openId, open: setOpenId }), [openId]);

  const showNotes = () => {
    if (openId !== null && notes.some((note) => note.id === openId)) return;
    setOpenId(notes[0]?.id ?? null);
  };

  // The panel opens on the new note at once, before the engine has made it,
  // so that what is typed straight away goes into it.
  const newNote = () => {
    setOpenId(newNoteId);
    const stillWaiting = (then: string | null) => (current: string | null) => (current === newNoteId ? then : current);
    makeGeneralNote().then(
      (id) => setOpenId(stillWaiting(id)),
      () => setOpenId(stillWaiting(null)),
    );
  };

  return { openNote, showNotes, newNote };
}
