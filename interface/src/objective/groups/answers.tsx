import { useContext, useEffect, useId, useRef, useState } from "preact/hooks";
import { examActions } from "../examStore";
import type { MatchingOption } from "../paper";
import { ExamSessionContext } from "../test/context";
import { matchingAnswer, optionLetter, shownText } from "./answerRules";
import { settle } from "./settle";

function useStored(n: number) {
  return useContext(ExamSessionContext)?.responses[String(n)];
}

// A one-line answer stored on every edit exactly as typed. While the field
// has the focus it keeps what was typed: answers to earlier keystrokes may
// still be arriving. Another field for the same question follows the store.
export function TextAnswer({ n, inline = false }: { n: number; inline?: boolean }) {
  const stored = shownText(useStored(n));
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
    <span class="inline-gap">
      <span class="gap-badge" aria-hidden="true">
        {n}
      </span>
      {input}
    </span>
  );
}

interface ChoiceListProps {
  n: number;
  options: readonly string[];
  lettered: boolean;
}

// Radio buttons; a lettered list stores the letter, an unlettered one the
// option's own text.
export function ChoiceList({ n, options, lettered }: ChoiceListProps) {
  const stored = useStored(n);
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

// A drop-down of option keys; "— choose —" removes the answer.
export function MatchingSelect({ n, options }: { n: number; options: readonly MatchingOption[] }) {
  const stored = useStored(n);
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
