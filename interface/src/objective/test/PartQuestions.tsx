import { QuestionGroupView } from "../groups/QuestionGroupView";
import type { PaperPart } from "../paper";

// The questions of the active part: its instructions, each group in order,
// and room at the end so the last question can be scrolled up.
export function PartQuestions({ part }: { part: PaperPart }) {
  return (
    <>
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
