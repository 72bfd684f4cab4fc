import type { SaveState } from "../store/saveState";
import type { RecorderState } from "./recorder/recorder";

// What the save indicator says, and whether it says it as an alert.
export interface SaveIndicator {
  text: string;
  alert: boolean;
}

export const recordingNotSaved = "Recording not saved — see error below";
export const notSavedReconnecting = "Not saved — reconnecting…";
export const savingText = "Saving…";

// An engine out of reach outranks everything: what was last heard of the
// save state may be stale, and what the candidate does meanwhile is held by
// the page, not stored. Then a standing failure: the candidate must keep the
// window open and export. A recorder failure is named here and told in full on the
// Speaking screen. Otherwise a quiet word on whether anything is still on its
// way to the disk.
export function saveIndicator(save: SaveState, recorder: RecorderState, engineAway = false): SaveIndicator {
  if (engineAway) return { text: notSavedReconnecting, alert: true };
  if (save.error !== undefined && save.error !== "") return { text: save.error, alert: true };
  if (recorder.error !== "") return { text: recordingNotSaved, alert: true };
  if (save.pending > 0 || recorder.pending > 0 || recorder.status === "saving") return { text: savingText, alert: false };
  if (recorder.recording) return { text: "Recording", alert: false };
  return { text: "Saved locally", alert: false };
}
