import { useEffect, useState } from "preact/hooks";
import { pageRecorder } from "./pageRecorder";
import type { RecorderState } from "./recorder";

// The page recorder's state, followed.
export function useRecorderState(): RecorderState {
  const [state, setState] = useState(pageRecorder.state);
  useEffect(() => pageRecorder.subscribe(setState), []);
  return state;
}
