import type { QuestionItem } from "../../paper";
import { ChoiceList } from "../ChoiceList";
import { QuestionBlock } from "../QuestionBlock";

export function McqQuestions({ questions }: { questions: readonly QuestionItem[] }) {
  return (
    <>
      {questions.map((question) => (
        <QuestionBlock key={question.n} n={question.n} prompt={question.prompt}>
          <ChoiceList n={question.n} options={question.options ?? []} lettered />
        </QuestionBlock>
      ))}
    </>
  );
}
