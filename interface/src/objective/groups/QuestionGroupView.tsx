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

// One question group on the test screen: its rubric, intro and diagram, then
// the questions of its type.
export function QuestionGroupView({ group }: { group: QuestionGroup }) {
  return (
    <section class="question-group" data-type={group.type}>
      {group.instructions !== undefined && <div class="group-instructions">{group.instructions}</div>}
      {group.intro !== undefined && <p class="group-intro">{group.intro}</p>}
      {group.image !== undefined && <ImageViewer reference={group.image} alt={group.imageAlt ?? "Question diagram"} />}
      <GroupQuestions group={group} />
    </section>
  );
}
