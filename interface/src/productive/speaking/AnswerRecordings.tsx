import { callEngine } from "../../shell/engine";
import { failureText } from "../../shell/failureText";
import type { RecordingEntry, WorkSession } from "../workSession";
import { workActions } from "../workStore";
import { RecordingItem } from "./RecordingItem";

interface AnswerRecordingsProps {
  session: WorkSession;
  recordings: RecordingEntry[];
  setError: (text: string) => void;
}

// The recordings of the question on screen; in practice each can be deleted.
export function AnswerRecordings({ session, recordings, setError }: AnswerRecordingsProps) {
  const remove = async (entry: RecordingEntry) => {
    try {
      await callEngine("deleteAsset", { ref: entry.asset });
      await workActions.update({ recordings: (session.recordings ?? []).filter((kept) => kept.id !== entry.id) });
    } catch (failure) {
      setError(failureText(failure));
    }
  };
  return (
    <ul class="speaking-recordings">
      {recordings.map((entry) => (
        <li key={entry.id}>
          <RecordingItem entry={entry} />
          {session.mode === "practice" && (
            <button type="button" onClick={() => void remove(entry)}>
              Delete recording
            </button>
          )}
        </li>
      ))}
    </ul>
  );
}
