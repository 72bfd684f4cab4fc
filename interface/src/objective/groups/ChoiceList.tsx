import { useId } from "preact/hooks";
import { examActions } from "../examStore";
import { optionLetter } from "./answerRules";
import { settle } from "../../shell/settle";
import { useStoredResponse } from "./useStoredResponse";

interface ChoiceListProps {
  n: number;
  options: readonly string[];
  lettered: boolean;
}

// Radio buttons; a lettered list stores the letter, an unlettered one the
// option's own text.
export function ChoiceList({ n, options, lettered }: ChoiceListProps) {
  const stored = useStoredResponse(n);
  const name = useId();
  return (
    <div class={lettered ? "choice-list" : "choice-list choice-row"} role="radiogroup" aria-label={`Answer for question ${n}`}>
      {options.map((option, i) => {
        const value = lettered ? optionLetter(i) : option;
        const chosen = stored === value;
        return (
          <label key={value} class={chosen ? "choice chosen" : "choice"}>
            <input type="radio" name={name} value={value} checked={chosen} onChange={() => settle(examActions.answer(n, value))} />
            {lettered && <strong class="choice-letter">{value}</strong>}
            <span>{option}</span>
          </label>
        );
      })}
    </div>
  );
}
