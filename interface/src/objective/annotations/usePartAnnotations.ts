import { useContext, useMemo } from "preact/hooks";
import type { ExamNote, Highlight } from "../session";
import { ExamSessionContext } from "../test/context";
import { expandRanges, rangesOfPart } from "./ranges";

export interface PartAnnotations {
  part: number;
  highlights: Highlight[];
  notes: ExamNote[];
  highlighted: ReadonlySet<number>;
  noted: ReadonlySet<number>;
}

const none: ReadonlySet<number> = new Set();

// The highlights and notes of the part being shown, with the sets of words
// they cover. Without a running session nothing is marked.
export function usePartAnnotations(): PartAnnotations {
  const session = useContext(ExamSessionContext);
  const part = session?.activePart ?? 1;
  const storedHighlights = session?.highlights;
  const storedNotes = session?.notes;
  return useMemo(() => {
    const highlights = rangesOfPart(storedHighlights ?? [], part);
    // A general note covers no words.
    const notes = rangesOfPart(storedNotes ?? [], part);
    return {
      part,
      highlights,
      notes,
      highlighted: highlights.length === 0 ? none : expandRanges(highlights),
      noted: notes.length === 0 ? none : expandRanges(notes),
    };
  }, [storedHighlights, storedNotes, part]);
}
