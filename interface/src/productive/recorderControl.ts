// The recorder as the ways out of the interface see it: whether a Speaking
// answer is being recorded or saved, and how to stop and save it. There is
// no recorder yet, so nothing is ever busy and stopping is done at once; the
// recorder fills these in and nothing that calls them has to change.

export function isRecorderBusy(): boolean {
  return false;
}

export async function stopRecording(): Promise<void> {}
