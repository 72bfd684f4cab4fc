import { examActions } from "../examStore";
import { HeldEdits } from "../../store/heldEdits";

// What the user typed into each note, kept until the engine has shown it
// back. It outlives the notes panel: a note opened again, or another note,
// while earlier keystrokes are still being saved shows the newest text typed.
export const typedNotes = new HeldEdits<string>((a, b) => a === b);

// The open-note id of a general note that was asked for and that the engine
// has not made yet. The panel shows an empty note under it at once, so keys
// typed straight after asking are not lost.
export const newNoteId = "new-general-note";

let making: Promise<string> | null = null;

// Makes a general note; whatever was typed into it before it existed becomes
// its text as soon as it does.
export function makeGeneralNote(): Promise<string> {
  const made = examActions.addNoteRange(-1, -1);
  making = made;
  return made.then(
    (id) => {
      const typed = typedNotes.take(newNoteId);
      if (typed !== undefined && typed !== "") saveNoteText(id, typed);
      return id;
    },
    (failure: unknown) => {
      typedNotes.take(newNoteId);
      throw failure;
    },
  );
}

export function saveNoteText(id: string, text: string): void {
  if (id === newNoteId) typedNotes.change(id, text, () => making ?? Promise.resolve());
  else typedNotes.change(id, text, () => examActions.editNote(id, text));
}
