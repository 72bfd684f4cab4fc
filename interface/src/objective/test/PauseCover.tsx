// Hides the passage and the questions while a practice run is paused, so
// the pause cannot be used to read ahead.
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
