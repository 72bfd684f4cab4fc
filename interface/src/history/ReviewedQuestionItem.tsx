import { GroupReview } from "../objective/groups/GroupReview";
import type { ExamSession } from "../objective/session";
import { Disclosure } from "./Disclosure";
import { orBlank, promptMissing, questionHeading } from "./historyLabels";
import { PassageReplay } from "./PassageReplay";
import type { ReviewLine } from "./reviewLines";

interface ReviewedQuestionItemProps {
  line: ReviewLine;
  session: ExamSession;
}

// One marked question: the mark and where it stands, its prompt, both
// answers, and on request the passage and the group as they were.
export function ReviewedQuestionItem({ line, session }: ReviewedQuestionItemProps) {
  const { row, facts } = line;
  const part = facts.part === null ? undefined : session.test.parts[facts.part];
  const group = part === undefined || facts.group === null ? undefined : part.groups[facts.group];
  return (
    <li class="reviewed-question">
      <h3 class={row.correct ? "reviewed-correct" : "reviewed-incorrect"}>{questionHeading(row, facts.typeName)}</h3>
      <p class="reviewed-prompt">{facts.prompt ?? promptMissing}</p>
      <p>
        {"Your answer: "}
        <strong>{orBlank(row.given)}</strong>
      </p>
      <p>
        {"Correct answer: "}
        <strong>{row.expected}</strong>
      </p>
      <Disclosure summary="View passage and original question">
        {part?.passage !== undefined && (
          <PassageReplay passage={part.passage} part={part.part} highlights={session.highlights} notes={session.notes} />
        )}
        {group !== undefined && <GroupReview group={group} />}
      </Disclosure>
    </li>
  );
}
