import { useEffect, useRef, useState } from "preact/hooks";
import { reachedSpokenMoment } from "../store/spokenMoments";

interface CountdownAnnouncementProps {
  // What the clock shows, as a screen reader should say it.
  text: string;
  // Whole seconds left, or null while the clock stands (paused, untimed).
  remaining: number | null;
  // The final minute is said at once, interrupting; the rest waits its turn.
  urgent: boolean;
  // Which clock this is (a Speaking stage has its own): a new one is said
  // as it starts.
  clock?: string;
}

// The clock for screen readers: the visible clock ticks every second but is
// no live region; this hidden one is written only at the spoken moments, so
// the candidate hears the time a handful of times, not sixty times a minute.
// A clock that stands and runs again (a resumed pause) is said again.
export function CountdownAnnouncement({ text, remaining, urgent, clock = "" }: CountdownAnnouncementProps) {
  const lastRef = useRef<number | null>(null);
  const clockRef = useRef(clock);
  const [spoken, setSpoken] = useState({ text: "", urgent: false });

  useEffect(() => {
    if (clockRef.current !== clock) {
      clockRef.current = clock;
      lastRef.current = null;
    }
    if (remaining === null) {
      lastRef.current = null;
      return;
    }
    if (reachedSpokenMoment(lastRef.current, remaining)) setSpoken({ text, urgent });
    lastRef.current = remaining;
  }, [remaining, text, urgent, clock]);

  // Two regions rather than one whose politeness changes, which screen
  // readers do not all follow.
  return (
    <>
      <span class="visually-hidden" aria-live="polite" aria-atomic="true">
        {spoken.urgent ? "" : spoken.text}
      </span>
      <span class="visually-hidden" aria-live="assertive" aria-atomic="true">
        {spoken.urgent ? spoken.text : ""}
      </span>
    </>
  );
}
