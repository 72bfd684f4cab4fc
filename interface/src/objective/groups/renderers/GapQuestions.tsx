import type { GroupBody, QuestionItem } from "../../paper";
import { TextAnswer } from "../TextAnswer";
import { BodyView } from "../BodyView";
import { FlagToggle } from "../FlagToggle";
import { QuestionBlock } from "../QuestionBlock";

interface GapGroupProps {
  limit?: string;
  body?: GroupBody;
  questions: readonly QuestionItem[];
}

const hasPrompt = (question: QuestionItem) => question.prompt !== undefined && question.prompt !== "";

// Gaps answered inline in the body, in blocks of their own, or both. A
// question with no prompt under a body is answered in its gap alone, so the
// flags of the whole group sit in one row below.
export function GapQuestions({ limit, body, questions }: GapGroupProps) {
  const blocks = body === undefined ? questions : questions.filter(hasPrompt);
  const inlineOnly = body === undefined ? [] : questions.filter((question) => !hasPrompt(question)).map((question) => question.n);
  return (
    <>
      {limit !== undefined && <p class="gap-limit">{`Write ${limit} for each answer`.toUpperCase()}</p>}
      {body !== undefined && <BodyView body={body} inlineOnly={inlineOnly} />}
      {blocks.map((question) => (
        <QuestionBlock key={question.n} n={question.n} prompt={question.prompt}>
          <TextAnswer n={question.n} />
        </QuestionBlock>
      ))}
      {body !== undefined && (
        <div class="flag-row">
          <span>Flag:</span>
          {questions.map((question) => (
            <span key={question.n} class="flag-row-item">
              {question.n}
              <FlagToggle n={question.n} />
            </span>
          ))}
        </div>
      )}
    </>
  );
}
