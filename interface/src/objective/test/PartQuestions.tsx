import { QuestionGroupView } from "../groups/QuestionGroupView";
import type { PaperPart } from "../paper";

// The questions of the active part: its instructions, each group in order,
// and room at the end so the last question can be scrolled up. The part's
// heading is for screen readers, who jump by headings from it to each group;
// on screen the navigator already says which part this is.
export function PartQuestions({ part, unit }: { part: PaperPart; unit: "Passage" | "Part" }) {
  return (
    <>
      <h2 class="visually-hidden">{`${unit} ${part.part} questions`}</h2>
      {part.instructions !== undefined && part.instructions !== "" && (
        <div class="part-instructions keep-lines">{part.instructions}</div>
      )}
      {part.groups.map((group, index) => (
        <QuestionGroupView group={group} key={`${part.part}-${index}`} />
      ))}
      <div class="questions-end" aria-hidden="true" />
    </>
  );
}
