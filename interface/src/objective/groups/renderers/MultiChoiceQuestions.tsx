import { useState } from "preact/hooks";
import { AnnotatableText } from "../../annotations/AnnotatableText";
import { multiPromptScope } from "../../annotations/wordNumbers";
import { examActions } from "../../examStore";
import { chosenLetters, optionLetter, pickHint, toggleLetter } from "../answerRules";
import { FlagToggle } from "../FlagToggle";
import { HeldEdits, useHeldValue } from "../../../store/heldEdits";
import { useStoredResponse } from "../useStoredResponse";

interface MultiChoiceProps {
  prompt: string;
  options: readonly string[];
  pick: number;
  range: readonly [number, number];
}

const sameLetters = (a: readonly string[], b: readonly string[]) => a.join() === b.join();

// Choose several letters for a range of questions; the letters are kept
// together under the first number. Boxes ticked in quick succession each
// build on the letters chosen before, whether or not the engine has shown
// them back yet, and the pick limit counts those same letters.
export function MultiChoiceQuestions({ prompt, options, pick, range }: MultiChoiceProps) {
  const [first, last] = range;
  const [edits] = useState(() => new HeldEdits<string[]>(sameLetters));
  const stored = chosenLetters(useStoredResponse(first));
  const chosen = useHeldValue(edits, "letters", stored);
  const numbers: number[] = [];
  for (let n = first; n <= last; n++) numbers.push(n);

  const onChange = (letter: string, box: HTMLInputElement) => {
    const change = toggleLetter(edits.shown("letters", stored), letter, box.checked, pick);
    if (change.refused) {
      box.checked = false;
      return;
    }
    edits.change("letters", change.value ?? [], () => examActions.answer(first, change.value));
  };

  return (
    <div class="question-block multi-block" id={`q-${first}`}>
      <strong class="question-number">{`${first}–${last}`}</strong>
      <div class="question-main">
        <div class="question-prompt">
          <AnnotatableText text={prompt} scope={multiPromptScope(first)} />
        </div>
        <p class="pick-hint" aria-live="polite">
          {pickHint(chosen.length, pick)}
        </p>
        <div class="choice-list">
          {options.map((option, i) => {
            const letter = optionLetter(i);
            const ticked = chosen.includes(letter);
            return (
              <label key={letter} class={ticked ? "choice chosen" : "choice"}>
                <input type="checkbox" checked={ticked} onChange={(event) => onChange(letter, event.currentTarget)} />
                <strong class="choice-letter">{letter}</strong>
                <span>{option}</span>
              </label>
            );
          })}
        </div>
      </div>
      <div class="multi-flags">
        {numbers.map((n) => (
          <div key={n} class="multi-flag" id={n === first ? undefined : `q-${n}`}>
            <span class="multi-flag-number">{n}</span>
            <FlagToggle n={n} />
          </div>
        ))}
      </div>
    </div>
  );
}
