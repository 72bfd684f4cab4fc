import { Fragment } from "preact";
import type { QuestionGroup } from "../paper";
import { BodyLayout } from "./BodyLayout";
import { optionLetter } from "./answerRules";
import { splitGapText } from "./gapPieces";
import { ImageViewer } from "./ImageViewer";
import { judgementChoices } from "./renderers/JudgementQuestions";
import "./groups.css";

// A body text with each gap shown as its number and a blank to fill.
function ReviewText({ text }: { text: string }) {
  return (
    <>
      {splitGapText(text).map((piece, i) =>
        piece.kind === "gap" ? (
          <span key={i} class="review-gap">
            {`${piece.n} ______`}
          </span>
        ) : (
          <Fragment key={i}>{piece.text}</Fragment>
        ),
      )}
    </>
  );
}


function OptionLines({ options }: { options: readonly string[] }) {
  return (
    <>
      {options.map((option, i) => (
        <p key={i} class="review-option">{`${optionLetter(i)}. ${option}`}</p>
      ))}
    </>
  );
}

function ReviewQuestions({ group }: { group: QuestionGroup }) {
  if (group.type === "mcq-multi") {
    const [first, last] = group.range;
    return (
      <div class="review-question">
        <p>{`${first}–${last}. ${group.prompt}`}</p>
        <OptionLines options={group.options} />
      </div>
    );
  }
  return (
    <>
      {group.questions.map((question) => (
        <div key={question.n} class="review-question">
          <p>
            <strong>{`${question.n}.`}</strong>
            {question.prompt !== undefined && question.prompt !== "" && ` ${question.prompt}`}
          </p>
          {group.type === "mcq" && <OptionLines options={question.options ?? []} />}
          {(group.type === "tf-ng" || group.type === "yn-ng") && (
            <p class="review-choices">{judgementChoices[group.type].join(" / ")}</p>
          )}
        </div>
      ))}
    </>
  );
}

// A group as the importer's preview and the history review show it: read
// only, every gap a numbered blank, every option lettered through the
// alphabet.
export function GroupReview({ group }: { group: QuestionGroup }) {
  return (
    <section class="question-group group-review" data-type={group.type}>
      {group.instructions !== undefined && <div class="group-instructions">{group.instructions}</div>}
      {group.intro !== undefined && <p class="group-intro">{group.intro}</p>}
      {group.image !== undefined && <ImageViewer reference={group.image} alt={group.imageAlt ?? "Question diagram"} />}
      {group.body !== undefined && <BodyLayout body={group.body} text={(text) => <ReviewText text={text} />} review />}
      {group.type === "gap" && group.limit !== undefined && <p class="gap-limit">{`Write ${group.limit}.`}</p>}
      {group.type === "matching" && (
        <div class="options-box">
          <p class="options-box-title">{group.optionsTitle ?? "Options"}</p>
          {group.options.map((option) => (
            <p key={option.key} class="review-option">{`${option.key}. ${option.text}`}</p>
          ))}
        </div>
      )}
      <ReviewQuestions group={group} />
    </section>
  );
}
