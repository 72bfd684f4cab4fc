import { useContext } from "preact/hooks";
import { examActions } from "../examStore";
import type { MatchingOption } from "../paper";
import { ExamSessionContext } from "../test/context";
import { useHeldValue } from "../../store/heldEdits";
import { matchingAnswer } from "./answerRules";
import { typedAnswerKey, typedAnswers } from "./typedAnswers";
import { useStoredResponse } from "./useStoredResponse";

// A drop-down of option keys; "— choose —" removes the answer. The arrow
// keys step through the keys faster than the engine shows each choice back,
// so the drop-down shows the newest choice until then, as a text answer
// shows the newest text: otherwise a step would start again from an older
// choice and the keyboard would land short.
export function MatchingSelect({ n, options }: { n: number; options: readonly MatchingOption[] }) {
  const stored = useStoredResponse(n);
  const key = typedAnswerKey(useContext(ExamSessionContext)?.id ?? "", n);
  const chosen = useHeldValue(typedAnswers, key, typeof stored === "string" ? stored : "");
  return (
    <select
      class="matching-select"
      aria-label={`Answer for question ${n}`}
      value={chosen}
      onChange={(event) => {
        const value = event.currentTarget.value;
        typedAnswers.change(key, value, () => examActions.answer(n, matchingAnswer(value)));
      }}
    >
      <option value="">— choose —</option>
      {options.map((option) => (
        <option key={option.key} value={option.key}>
          {option.key}
        </option>
      ))}
    </select>
  );
}
