import { useContext } from "preact/hooks";
import { examActions } from "../examStore";
import { ExamSessionContext } from "../test/context";
import { shownText } from "./answerRules";
import { useHeldValue } from "../../store/heldEdits";
import { typedAnswerKey, typedAnswers } from "./typedAnswers";
import { useStoredResponse } from "./useStoredResponse";

// A one-line answer stored on every edit exactly as typed. The field shows
// the newest text typed until the engine has shown it back: answers to
// earlier keystrokes may still be arriving, and a field that showed one of
// them would make the next keystroke store an older text plus that key.
interface TextAnswerProps {
  n: number;
  inline?: boolean;
  // An inline gap with no question block around it takes the block's id.
  standsForQuestion?: boolean;
}

export function TextAnswer({ n, inline = false, standsForQuestion = false }: TextAnswerProps) {
  const key = typedAnswerKey(useContext(ExamSessionContext)?.id ?? "", n);
  const typed = useHeldValue(typedAnswers, key, shownText(useStoredResponse(n)));

  const input = (
    <input
      type="text"
      class={inline ? "text-answer text-answer-inline" : "text-answer"}
      aria-label={`Answer for question ${n}`}
      autocomplete="off"
      autocorrect="off"
      autocapitalize="off"
      spellcheck={false}
      value={typed}
      onInput={(event) => {
        const value = event.currentTarget.value;
        typedAnswers.change(key, value, () => examActions.answer(n, value));
      }}
    />
  );
  if (!inline) return input;
  return (
    <span class="inline-gap" id={standsForQuestion ? `q-${n}` : undefined}>
      <span class="gap-badge" aria-hidden="true">
        {n}
      </span>
      {input}
    </span>
  );
}
