// The page's one recorder, wired to the microphone, the audio engine and the
// engine's recording and work stores.
import { callEngine, callEngineWithBytes } from "../../shell/engine";
import { randomId } from "../../shell/randomId";
import { latestWorkState, workActions } from "../workStore";
import { createPcmCapture } from "./pcmCapture";
import { Recorder } from "./recorder";
import type { RecordingChunk, RecordingHeader } from "./recordingHeader";

function appendRecordingChunk({ bytes, ...fields }: RecordingChunk): Promise<RecordingHeader> {
  return callEngineWithBytes<RecordingHeader>("appendRecordingChunk", { ...fields }, bytes);
}

export const pageRecorder = new Recorder({
  openMicrophone: () => navigator.mediaDevices.getUserMedia({ audio: true, video: false }),
  createCapture: createPcmCapture,
  createRecording: (header) => callEngine("createRecording", { header }),
  appendRecordingChunk,
  completeRecording: (id) => callEngine("completeRecording", { id }),
  deleteRecording: (id) => callEngine("deleteRecording", { id }),
  flushWrites: () => callEngine("flushWrites"),
  workState: latestWorkState,
  updateWork: workActions.update,
  wallNow: () => Date.now(),
  newId: randomId,
});
