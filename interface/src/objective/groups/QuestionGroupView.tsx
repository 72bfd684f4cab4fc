import type { QuestionGroup } from "../paper";
import { BodyView } from "./BodyView";
import { ImageViewer } from "./ImageViewer";
import { GapQuestions } from "./renderers/GapQuestions";
import { JudgementQuestions } from "./renderers/JudgementQuestions";
import { MatchingQuestions } from "./renderers/MatchingQuestions";
import { McqQuestions } from "./renderers/McqQuestions";
import { MultiChoiceQuestions } from "./renderers/MultiChoiceQuestions";
import "./groups.css";

function GroupQuestions({ group }: { group: QuestionGroup }) {
  switch (group.type) {
    case "mcq":
      return (
        <>
          {group.body !== undefined && <BodyView body={group.body} />}
          <McqQuestions questions={group.questions} />
        </>
      );
    case "tf-ng":
    case "yn-ng":
      return <JudgementQuestions type={group.type} questions={group.questions} />;
    case "gap":
      return <GapQuestions limit={group.limit} body={group.body} questions={group.questions} />;
    case "mcq-multi":
      return <MultiChoiceQuestions prompt={group.prompt} options={group.options} pick={group.pick} range={group.range} />;
    case "matching":
      return (
        <MatchingQuestions
          body={group.body}
          options={group.options}
          optionsTitle={group.optionsTitle}
          examples={group.examples}
          questions={group.questions}
        />
      );
  }
}

// A rubric's first line names its questions ("Questions 1–3"): it is the
// group's heading, so that a screen reader can jump from group to group. The
// rest of the rubric follows on its own lines, as before.
function GroupInstructions({ text }: { text: string }) {
  const lineEnd = text.indexOf("\n");
  const heading = lineEnd < 0 ? text : text.slice(0, lineEnd);
  return (
    <div class="group-instructions">
      <h3 class="group-heading">{heading}</h3>
      {lineEnd >= 0 && text.slice(lineEnd + 1)}
    </div>
  );
}

// One question group on the test screen: its rubric, intro and diagram, then
// the questions of its type.
export function QuestionGroupView({ group }: { group: QuestionGroup }) {
  return (
    <section class="question-group" data-type={group.type}>
      {group.instructions !== undefined && <GroupInstructions text={group.instructions} />}
      {group.intro !== undefined && <p class="group-intro">{group.intro}</p>}
      {group.image !== undefined && <ImageViewer reference={group.image} alt={group.imageAlt ?? "Question diagram"} />}
      <GroupQuestions group={group} />
    </section>
  );
}
