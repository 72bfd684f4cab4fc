import { useLayoutEffect, useRef } from "preact/hooks";
import "./pauseCover.css";

// Hides the working area while a practice test is paused, so the pause
// cannot be used to read ahead or to write on. Resuming from the cover
// gives the keyboard back to what had it when the pause began (the header's
// Pause button), since the cover and its button go.
export function PauseCover({ onResume }: { onResume: () => void }) {
  const cover = useRef<HTMLDivElement>(null);
  useLayoutEffect(() => {
    const before = document.activeElement;
    const shown = cover.current;
    return () => {
      const onCover = shown !== null && shown.contains(document.activeElement);
      if (onCover && before instanceof HTMLElement && before.isConnected) before.focus();
    };
  }, []);
  return (
    <div class="pause-cover" ref={cover}>
      <p>Practice paused.</p>
      <button type="button" class="button-primary" onClick={onResume}>
        Resume
      </button>
    </div>
  );
}
