import type { GroupBody, MatchingOption, QuestionItem } from "../../paper";
import { MatchingSelect } from "../MatchingSelect";
import { BodyView } from "../BodyView";
import { QuestionBlock } from "../QuestionBlock";

interface MatchingProps {
  body?: GroupBody;
  options: readonly MatchingOption[];
  optionsTitle?: string;
  examples?: readonly { prompt: string; key: string }[];
  questions: readonly QuestionItem[];
}

export function MatchingQuestions({ body, options, optionsTitle, examples, questions }: MatchingProps) {
  return (
    <>
      {body !== undefined && <BodyView body={body} />}
      <div class="options-box">
        <p class="options-box-title">{optionsTitle ?? "Options"}</p>
        <dl class="options-box-list">
          {options.map((option) => (
            <div key={option.key} class="options-box-row">
              <dt>{option.key}</dt>
              <dd>{option.text}</dd>
            </div>
          ))}
        </dl>
      </div>
      {examples?.map((example, i) => (
        <div key={i} class="matching-example">
          <span class="matching-example-label">Example</span>
          <span>{example.prompt}</span>
          <strong>{example.key}</strong>
        </div>
      ))}
      {questions.map((question) => (
        <QuestionBlock key={question.n} n={question.n} prompt={question.prompt} plainPrompt>
          <MatchingSelect n={question.n} options={options} />
        </QuestionBlock>
      ))}
    </>
  );
}
