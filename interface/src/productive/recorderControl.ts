// The recorder as the ways out of the interface see it: whether a Speaking
// answer is being recorded or saved, and how to stop and save it.
import { pageRecorder } from "./recorder/pageRecorder";

export function isRecorderBusy(): boolean {
  return pageRecorder.isRecorderBusy();
}

export function stopRecording(): Promise<void> {
  return pageRecorder.stopRecording();
}
