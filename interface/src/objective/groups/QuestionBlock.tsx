import type { ComponentChildren } from "preact";
import { AnnotatableText } from "../annotations/AnnotatableText";
import { promptScope } from "../annotations/wordNumbers";
import { FlagToggle } from "./FlagToggle";

interface QuestionBlockProps {
  n: number;
  prompt?: string;
  // Matching prompts are read, not annotated: plain text beside the control.
  plainPrompt?: boolean;
  children: ComponentChildren;
}

// One question: its number, its prompt, its answer control and its flag. The
// element id is where navigation scrolls and what focus tracking reads.
export function QuestionBlock({ n, prompt, plainPrompt = false, children }: QuestionBlockProps) {
  return (
    <div class="question-block" id={`q-${n}`}>
      <strong class="question-number">{n}</strong>
      <div class={plainPrompt ? "question-main question-main-row" : "question-main"}>
        {prompt !== undefined && prompt !== "" && (
          <div class="question-prompt">{plainPrompt ? prompt : <AnnotatableText text={prompt} scope={promptScope(n)} />}</div>
        )}
        <div class="question-control">{children}</div>
      </div>
      <FlagToggle n={n} />
    </div>
  );
}
