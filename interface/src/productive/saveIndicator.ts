import type { SaveState } from "../store/saveState";

// What the save indicator says, and whether it says it as an alert.
export interface SaveIndicator {
  text: string;
  alert: boolean;
}

// A standing failure outranks everything: the candidate must keep the window
// open and export. Otherwise a quiet word on whether writes are still under
// way. The recorder's own lines (its error, its unsaved blocks, "Recording")
// join here, beside the store's, once there is a recorder to ask.
export function saveIndicator(save: SaveState): SaveIndicator {
  if (save.error !== undefined && save.error !== "") return { text: save.error, alert: true };
  if (save.pending > 0) return { text: "Saving…", alert: false };
  return { text: "Saved locally", alert: false };
}
