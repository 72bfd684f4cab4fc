import { useEffect, useState } from "preact/hooks";
import type { QuestionPaper } from "../../objective/paper";
import { checkRecordings, type RecordingState } from "./recordingCheck";
import { recordingsOf } from "./setupReadiness";

// The load state of every recording address met while the page is open.
// Each new paper checks its recordings again; a check still running when
// the paper changes or the page closes is stopped and heard no more.
export function useRecordingStates(paper: QuestionPaper | null): ReadonlyMap<string, RecordingState> {
  const [states, setStates] = useState<ReadonlyMap<string, RecordingState>>(new Map());
  useEffect(() => {
    const recordings = recordingsOf(paper);
    if (recordings === null || recordings.length === 0) return;
    return checkRecordings(
      recordings.map((recording) => recording.url),
      (address, state) => setStates((now) => new Map(now).set(address, state)),
    );
  }, [paper]);
  return states;
}
