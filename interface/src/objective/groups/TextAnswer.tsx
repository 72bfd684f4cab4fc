import { useEffect, useRef, useState } from "preact/hooks";
import { examActions } from "../examStore";
import { shownText } from "./answerRules";
import { settle } from "./settle";
import { useStoredResponse } from "./useStoredResponse";

// A one-line answer stored on every edit exactly as typed. While the field
// has the focus it keeps what was typed: answers to earlier keystrokes may
// still be arriving. Another field for the same question follows the store.
interface TextAnswerProps {
  n: number;
  inline?: boolean;
  // An inline gap with no question block around it takes the block's id.
  standsForQuestion?: boolean;
}

export function TextAnswer({ n, inline = false, standsForQuestion = false }: TextAnswerProps) {
  const stored = shownText(useStoredResponse(n));
  const field = useRef<HTMLInputElement>(null);
  const [typed, setTyped] = useState(stored);
  useEffect(() => {
    if (document.activeElement !== field.current) setTyped(stored);
  }, [stored]);

  const input = (
    <input
      ref={field}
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
        setTyped(value);
        settle(examActions.answer(n, value));
      }}
      onBlur={() => setTyped(field.current!.value)}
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
