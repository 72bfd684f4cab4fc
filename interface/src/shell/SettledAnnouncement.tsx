import { useEffect, useState } from "preact/hooks";

// How long a text must stay unchanged before it is read out.
export const settleMs = 1000;

// A polite, hidden live region for a text that changes in bursts (the save
// state flickering between "Saving…" and "Saved locally" at every keystroke,
// a word count rising word by word): it is read out only once the text has
// held for `settleMs`, and only when it differs from what was last read. The
// visible text beside it stays quiet. A text marked `passing` (a "Saving…"
// that the next moment replaces) is never read, however long it shows.
export function SettledAnnouncement({ text, passing = false }: { text: string; passing?: boolean }) {
  const [spoken, setSpoken] = useState(text);

  useEffect(() => {
    if (passing || text === spoken) return;
    const timer = setTimeout(() => setSpoken(text), settleMs);
    return () => clearTimeout(timer);
  }, [text, spoken, passing]);

  return (
    <span class="visually-hidden" aria-live="polite" aria-atomic="true">
      {spoken}
    </span>
  );
}
