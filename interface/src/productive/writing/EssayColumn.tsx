import { SettledAnnouncement } from "../../shell/SettledAnnouncement";
import { useHeldValue } from "../../store/heldEdits";
import { saveEssays, typedEssays } from "./essayEdits";

interface EssayColumnProps {
  task: 0 | 1;
  essays: [string, string];
  wordCount: number;
}

// The answer area of the task on screen. Every edit stores a new pair of
// essays in which only this task's text is replaced; what was typed shows at
// once and stays until the engine shows it back.
export function EssayColumn({ task, essays, wordCount }: EssayColumnProps) {
  const text = useHeldValue(typedEssays, String(task), essays[task]);
  const other = typedEssays.shown(String(1 - task), essays[1 - task]);

  const edit = (value: string) => {
    const pair: [string, string] = task === 0 ? [value, other] : [other, value];
    typedEssays.change(String(task), value, () => saveEssays(pair));
  };

  return (
    <section class="writing-column writing-answer">
      <div class="writing-answer-head">
        <label for={`essay-${task}`}>Your answer</label>
        {/* Read once the candidate pauses, not at every word. */}
        <span class="word-count">{`Words: ${wordCount}`}</span>
        <SettledAnnouncement text={`Words: ${wordCount}`} />
      </div>
      <textarea
        id={`essay-${task}`}
        aria-label={`Task ${task + 1} answer`}
        value={text}
        onInput={(event) => edit(event.currentTarget.value)}
        spellcheck={false}
        // Chromium reads `autocorrect` as a true-or-false property, which
        // would turn "off" into "on"; the attribute itself is what counts.
        ref={(element) => element?.setAttribute("autocorrect", "off")}
        autocapitalize="off"
        autocomplete="off"
        data-gramm="false"
        data-gramm_editor="false"
        data-enable-grammarly="false"
      />
    </section>
  );
}
