import { useContext, useEffect, useLayoutEffect, useRef, useState } from "preact/hooks";
import { examActions } from "../examStore";
import type { ExamNote } from "../session";
import { ExamSessionContext } from "../test/context";
import { useHeldValue } from "../../store/heldEdits";
import { newNoteId, saveNoteText, typedNotes } from "./noteTexts";
import { settle } from "../../shell/settle";
import "./groups.css";

interface NotesPanelProps {
  openId: string;
  onClose: () => void;
  onSelect: (id: string) => void;
}

// Notes of every part in one order: by their first word, general notes
// (which start at −1) first.
function inNoteOrder(notes: readonly ExamNote[]): ExamNote[] {
  return [...notes].sort((a, b) => a.start - b.start);
}

// The text of one note, saved on every change. It takes the keyboard focus
// as soon as it is shown, with the caret after the text, ready to go on.
function NoteText({ note }: { note: ExamNote }) {
  const field = useRef<HTMLTextAreaElement>(null);
  const text = useHeldValue(typedNotes, note.id, note.text);
  useLayoutEffect(() => {
    const shown = field.current;
    if (shown === null) return;
    shown.focus();
    shown.setSelectionRange(shown.value.length, shown.value.length);
  }, [note.id]);
  return (
    <textarea
      ref={field}
      class="note-text"
      aria-label="Note text"
      placeholder="Write your notes here. They save automatically."
      value={text}
      onInput={(event) => saveNoteText(note.id, event.currentTarget.value)}
    />
  );
}

// A general note asked for, shown before the engine has made it.
const noteOnItsWay: ExamNote = { id: newNoteId, start: -1, end: -1, text: "" };

// The open note beside the working area, with a way to every other note.
export function NotesPanel({ openId, onClose, onSelect }: NotesPanelProps) {
  const notes = inNoteOrder(useContext(ExamSessionContext)?.notes ?? []);
  const note = openId === newNoteId ? noteOnItsWay : notes.find((each) => each.id === openId);
  // The note a deletion was asked for; another note asks afresh.
  const [confirming, setConfirming] = useState<string | null>(null);

  // A note deleted elsewhere (or a new one the engine refused) closes the panel.
  const missing = note === undefined;
  useEffect(() => {
    if (missing) onClose();
  }, [missing, onClose]);

  if (note === undefined) return null;
  return (
    <aside class="notes-panel" aria-label="Notes">
      <div class="notes-panel-head">
        <h2>Notes</h2>
        <button type="button" class="notes-panel-close" aria-label="Hide notes" onClick={onClose}>
          ×
        </button>
      </div>
      {notes.length > 1 && (
        <div class="notes-panel-list">
          {notes.map((each, i) => (
            <button
              key={each.id}
              type="button"
              class={each.id === openId ? "note-number current" : "note-number"}
              aria-pressed={each.id === openId}
              onClick={() => onSelect(each.id)}
            >
              {i + 1}
            </button>
          ))}
        </div>
      )}
      <NoteText key={note.id} note={note} />
      {note !== noteOnItsWay && (
        <div class="notes-panel-foot">
          {confirming === note.id ? (
            <>
              <button
                type="button"
                class="button-primary"
                onClick={() => {
                  setConfirming(null);
                  settle(examActions.dropNote(note.id));
                }}
              >
                Confirm deleting
              </button>
              <button type="button" onClick={() => setConfirming(null)}>
                Cancel
              </button>
            </>
          ) : (
            <button type="button" onClick={() => setConfirming(note.id)}>
              Delete
            </button>
          )}
        </div>
      )}
    </aside>
  );
}
