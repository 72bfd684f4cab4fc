import { useState } from "preact/hooks";
import { SaveStatus } from "../productive/SaveStatus";
import { BrandMark } from "./BrandMark";
import { CountdownAnnouncement } from "./CountdownAnnouncement";
import { ExamDialog } from "./ExamDialog";
import { OptionsMenu } from "./OptionsMenu";
import { useFullscreenState } from "./useFullscreenState";

interface ExamHeaderProps {
  title: string;
  time: string;
  // The seconds behind `time`, or null while the clock stands; the time is
  // read out only at a few of them.
  remaining: number | null;
  onSubmit: () => void;
}

const instructionsText =
  "Your work saves locally. Writing uses one 60-minute timer across both tasks. Speaking is a practice simulator, not an official examiner. Mock has no pause or re-recording. Use Settings for text size and contrast. Alt/Option + N / P changes questions outside text fields; Alt/Option + F flags a Reading or Listening question.";

// The top bar of the Writing and Speaking screens, with the notice that
// brings the candidate back to full screen after leaving it.
export function ExamHeader({ title, time, remaining, onSubmit }: ExamHeaderProps) {
  const [showingInstructions, setShowingInstructions] = useState(false);
  const fullscreen = useFullscreenState();

  return (
    <>
      <header class="exam-header">
        <BrandMark />
        <h1 class="exam-header-title">{title}</h1>
        <SaveStatus />
        <span class="exam-header-time" role="timer" aria-live="off">
          {time}
        </span>
        <CountdownAnnouncement
          text={time}
          remaining={remaining}
          urgent={remaining !== null && remaining <= 60}
          clock={title}
        />
        <OptionsMenu onShowInstructions={() => setShowingInstructions(true)} onSubmit={onSubmit} />
      </header>
      {fullscreen.supported && !fullscreen.isFullscreen && (
        // A landmark of its own, so that nothing on the screen lies outside one.
        <div class="notice fullscreen-notice" role="region" aria-label="Full screen">
          <span>You have exited full-screen mode.</span>
          <button type="button" class="button-primary" onClick={() => void fullscreen.enter()}>
            Start Fullscreen
          </button>
        </div>
      )}
      {showingInstructions && (
        <ExamDialog title="Test instructions" onClose={() => setShowingInstructions(false)} body={<p>{instructionsText}</p>} />
      )}
    </>
  );
}
