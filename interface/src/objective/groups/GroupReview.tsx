import { Fragment } from "preact";
import type { GroupBody, QuestionGroup } from "../paper";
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

function ReviewBody({ body }: { body: GroupBody }) {
  switch (body.kind) {
    case "flow":
      return (
        <div class="body-flow">
          {body.steps.map((step, i) => (
            <Fragment key={i}>
              {i > 0 && (
                <div class="body-flow-arrow" aria-hidden="true">
                  ↓
                </div>
              )}
              <div class="body-flow-step">
                <ReviewText text={step} />
              </div>
            </Fragment>
          ))}
        </div>
      );
    case "text":
      return (
        <div class="body-text review-lines">
          {body.lines.map((line, i) => (
            <p key={i}>
              <ReviewText text={line} />
            </p>
          ))}
        </div>
      );
    case "list":
      return (
        <ul class="body-list review-lines">
          {body.items.map((item, i) => (
            <li key={i}>
              <ReviewText text={item} />
            </li>
          ))}
        </ul>
      );
    case "notes":
      return (
        <div class="body-notes review-lines">
          {body.heading !== undefined && <p class="body-notes-heading">{body.heading}</p>}
          {body.items.map((item, i) => (
            <p key={i} class="body-notes-item" style={{ paddingLeft: `${20 * item.indent}px` }}>
              <ReviewText text={item.text} />
            </p>
          ))}
        </div>
      );
    case "table":
      return (
        <div class="body-table">
          <table>
            <thead>
              <tr>
                {body.headers.map((header, i) => (
                  <th key={i} scope="col">
                    <ReviewText text={header} />
                  </th>
                ))}
              </tr>
            </thead>
            <tbody>
              {body.rows.map((row, r) => (
                <tr key={r}>
                  {row.map((cell, c) => (
                    <td key={c}>
                      <ReviewText text={cell} />
                    </td>
                  ))}
                </tr>
              ))}
            </tbody>
          </table>
        </div>
      );
  }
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
      {group.body !== undefined && <ReviewBody body={group.body} />}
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
