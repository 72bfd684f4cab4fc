import { examActions } from "../examStore";
import type { MatchingOption } from "../paper";
import { matchingAnswer } from "./answerRules";
import { settle } from "../../shell/settle";
import { useStoredResponse } from "./useStoredResponse";

// A drop-down of option keys; "— choose —" removes the answer.
export function MatchingSelect({ n, options }: { n: number; options: readonly MatchingOption[] }) {
  const stored = useStoredResponse(n);
  return (
    <select
      class="matching-select"
      aria-label={`Answer for question ${n}`}
      value={typeof stored === "string" ? stored : ""}
      onChange={(event) => settle(examActions.answer(n, matchingAnswer(event.currentTarget.value)))}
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
