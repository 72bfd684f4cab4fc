import "./pauseCover.css";

// Hides the working area while a practice test is paused, so the pause
// cannot be used to read ahead or to write on.
export function PauseCover({ onResume }: { onResume: () => void }) {
  return (
    <div class="pause-cover">
      <p>Practice paused.</p>
      <button type="button" class="button-primary" onClick={onResume}>
        Resume
      </button>
    </div>
  );
}
