import type { QuestionGroup } from "../paper";

// Placeholder until the group renderers land.
export function QuestionGroupView({ group }: { group: QuestionGroup }) {
  return <section class="question-group" data-type={group.type} />;
}
