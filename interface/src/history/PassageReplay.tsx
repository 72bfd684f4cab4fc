import { useMemo } from "preact/hooks";
import { MarkedWords } from "../objective/annotations/MarkedWords";
import { expandRanges, rangesOfPart, type WordRange } from "../objective/annotations/ranges";
import { tokenizeParagraphs } from "../objective/annotations/tokenize";
import type { Passage } from "../objective/paper";
import type { ExamNote, Highlight } from "../objective/session";

interface PassageReplayProps {
  passage: Passage;
  // The part's number, as stored with its marks.
  part: number;
  highlights: readonly Highlight[];
  notes: readonly ExamNote[];
}

// Each word's tooltip: the text of the first note, in stored order, that
// covers it.
export function firstNoteTexts(notes: readonly (WordRange & { text: string })[]): Map<number, string> {
  const texts = new Map<number, string>();
  for (const { start, end, text } of notes) {
    for (let n = start; n <= end; n++) if (!texts.has(n)) texts.set(n, text);
  }
  return texts;
}

// A passage as the candidate left it: the words highlighted then shown in
// the highlight colours, the noted ones carrying their note as a tooltip.
// Nothing can be marked here.
export function PassageReplay({ passage, part, highlights, notes }: PassageReplayProps) {
  const { paragraphs, highlighted, noted, noteTexts } = useMemo(() => {
    const partNotes = rangesOfPart(notes, part);
    return {
      paragraphs: tokenizeParagraphs(passage.paragraphs).paragraphs,
      highlighted: expandRanges(rangesOfPart(highlights, part)),
      noted: expandRanges(partNotes),
      noteTexts: firstNoteTexts(partNotes),
    };
  }, [passage, part, highlights, notes]);
  return (
    <article class="passage-replay">
      <h4 class="passage-title">{passage.title}</h4>
      {paragraphs.map((paragraph, i) => (
        <p key={i} class="passage-paragraph">
          {paragraph.label !== undefined && (
            <>
              <strong>{paragraph.label}</strong>{" "}
            </>
          )}
          <MarkedWords tokens={paragraph.tokens} base={0} highlighted={highlighted} noted={noted} noteTexts={noteTexts} markSpaces={false} />
        </p>
      ))}
    </article>
  );
}
