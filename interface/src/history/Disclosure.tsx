import type { ComponentChildren } from "preact";
import { useState } from "preact/hooks";

// A collapsed section whose content is drawn only once it is opened: a
// review of forty questions would otherwise draw its passage forty times.
export function Disclosure({ summary, children }: { summary: string; children: ComponentChildren }) {
  const [open, setOpen] = useState(false);
  return (
    <details class="history-disclosure" onToggle={(event) => setOpen((event.currentTarget as HTMLDetailsElement).open)}>
      <summary>{summary}</summary>
      {open && <div class="history-disclosure-body">{children}</div>}
    </details>
  );
}
