import * as panel from "./bookPdfState";
import type { BuilderSection } from "./bookPdfState";
import { AnswerCell } from "./AnswerCell";
import { ConfirmBox } from "./ConfirmBox";
import type { BookPdf } from "./useBookPdf";

const numbers = Array.from({ length: 40 }, (_, i) => i + 1);

// Step 5: the 40 answers of each of Listening and Reading, typed by the
// user with the answer pages' candidates beside them.
export function AnswerKeyBuilder({ mode }: { mode: BookPdf }) {
  const { state } = mode;
  const view = state.answerView;
  return (
    <section class="book-step" aria-labelledby="book-step-5">
      <h2 id="book-step-5">5 · Answer Key Builder</h2>
      <p>
        Candidates from PDF extraction are never accepted automatically. Check both columns and edit every answer before
        confirming. Separate accepted alternatives with |.
      </p>
      <div class="importer-actions">
        <button
          type="button"
          disabled={mode.busy || mode.assigned("answers").length === 0}
          onClick={() => void mode.extractText("answers")}
        >
          Find answer candidates
        </button>
        <label>
          Show{" "}
          <select
            value={view}
            onChange={(event) =>
              mode.update(panel.setFields, { answerView: event.currentTarget.value as BuilderSection })
            }
          >
            <option value="listening">Listening answers</option>
            <option value="reading">Reading answers</option>
          </select>
        </label>
      </div>
      <div class="book-answer-grid">
        {numbers.map((n) => (
          <AnswerCell
            key={n}
            n={n}
            label={`${view} answer ${n}`}
            value={state.answers[view][String(n)] ?? ""}
            source={state.answerSources.find((each) => each.n === n)}
            onChange={(text) => mode.update(panel.editAnswer, view, n, text)}
          />
        ))}
      </div>
      <ConfirmBox
        label="Confirm answers: I checked all 40 Listening and 40 Reading answers against the PDF"
        checked={state.answersConfirmed}
        onChange={(answersConfirmed) => mode.update(panel.setFields, { answersConfirmed })}
      />
    </section>
  );
}
