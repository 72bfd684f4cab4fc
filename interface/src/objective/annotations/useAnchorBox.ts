import { useEffect, useState } from "preact/hooks";
import type { Box } from "./toolbarPlacement";

// Where a toolbar's anchor is now: measured when the toolbar opens and again
// whenever anything scrolls or the window changes size, so the toolbar stays
// by its words while the pane under it moves.
export function useAnchorBox(measure: (() => Box) | null): Box | null {
  const [measured, setMeasured] = useState<{ measure: () => Box; box: Box } | null>(null);
  useEffect(() => {
    if (measure === null) return;
    const update = () => setMeasured({ measure, box: measure() });
    document.addEventListener("scroll", update, true);
    window.addEventListener("resize", update);
    return () => {
      document.removeEventListener("scroll", update, true);
      window.removeEventListener("resize", update);
    };
  }, [measure]);
  if (measure === null) return null;
  return measured?.measure === measure ? measured.box : measure();
}
