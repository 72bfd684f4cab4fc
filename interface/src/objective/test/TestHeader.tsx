import { SaveStatus } from "../../productive/SaveStatus";
import { BrandMark } from "../../shell/BrandMark";
import { OptionsMenu } from "../../shell/OptionsMenu";
import { inFinalMinute, TestTimer } from "./TestTimer";

interface TestHeaderProps {
  title: string;
  remaining: number;
  untimed: boolean;
  paused: boolean;
  practice: boolean;
  noteCount: number;
  answersShown: boolean;
  onShowNotes: () => void;
  onNewNote: () => void;
  onTogglePause: () => void;
  onToggleAnswers: () => void;
  onShowInstructions: () => void;
  onSubmit: () => void;
}

// The one row above the test: where the candidate is, the time left, notes,
// the practice tools and the Options menu.
export function TestHeader(props: TestHeaderProps) {
  const { title, remaining, untimed, paused, practice, noteCount, answersShown } = props;
  const warning = inFinalMinute({ remaining, untimed, paused });
  return (
    <header class={warning ? "test-header warning" : "test-header"}>
      <BrandMark />
      <div class="test-header-place">
        <h1 class="test-header-title">{title}</h1>
        <SaveStatus />
      </div>
      <TestTimer remaining={remaining} untimed={untimed} paused={paused} />
      {/* On a narrow window the tools keep to one line and scroll within it;
          the Options menu stays outside, always in sight. */}
      <div class="test-header-tools">
        {noteCount > 0 && (
          <button type="button" title="Show notes" onClick={props.onShowNotes}>
            Notes ({noteCount})
          </button>
        )}
        <button type="button" title="Create a general note" onClick={props.onNewNote}>
          New note
        </button>
        {practice && (
          <>
            <button type="button" onClick={props.onTogglePause}>
              {paused ? "Resume" : "Pause"}
            </button>
            <button type="button" aria-pressed={answersShown} onClick={props.onToggleAnswers}>
              Answers
            </button>
          </>
        )}
      </div>
      <OptionsMenu onShowInstructions={props.onShowInstructions} onSubmit={props.onSubmit} />
    </header>
  );
}
