import type { QuestionItem } from "../../paper";
import { ChoiceList } from "../ChoiceList";
import { QuestionBlock } from "../QuestionBlock";

export const judgementChoices = {
  "tf-ng": ["TRUE", "FALSE", "NOT GIVEN"],
  "yn-ng": ["YES", "NO", "NOT GIVEN"],
} as const;

// TRUE / FALSE / NOT GIVEN or YES / NO / NOT GIVEN; the choice's text is
// the answer.
export function JudgementQuestions({ type, questions }: { type: "tf-ng" | "yn-ng"; questions: readonly QuestionItem[] }) {
  return (
    <>
      {questions.map((question) => (
        <QuestionBlock key={question.n} n={question.n} prompt={question.prompt}>
          <ChoiceList n={question.n} options={judgementChoices[type]} lettered={false} />
        </QuestionBlock>
      ))}
    </>
  );
}
