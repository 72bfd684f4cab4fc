import type { AudioEntry } from "../../objective/paper";
import type { RecordingState } from "./recordingCheck";

interface RecordingListProps {
  recordings: readonly AudioEntry[];
  states: ReadonlyMap<string, RecordingState>;
}

const marks: Record<RecordingState, string> = { ok: "✓", failed: "✕" };
const markNames: Record<RecordingState | "pending", string> = { ok: "loaded", failed: "failed", pending: "loading" };

// Where each recording of the paper stands; the test can only start once
// every one has loaded.
export function RecordingList({ recordings, states }: RecordingListProps) {
  const failed = recordings.some((recording) => states.get(recording.url) === "failed");
  return (
    <section class="setup-audio" aria-labelledby="setup-audio-heading">
      <h2 id="setup-audio-heading">Audio</h2>
      <p class="setup-muted">
        Every recording is buffered before the test starts, because playback cannot be paused once it begins.
      </p>
      <ul class="setup-recordings">
        {recordings.map((recording, index) => {
          const state = states.get(recording.url);
          return (
            <li key={index} data-state={state ?? "pending"}>
              <span class="setup-recording-mark" role="img" aria-label={markNames[state ?? "pending"]}>
                {state === undefined ? "…" : marks[state]}
              </span>
              <span>{"Part " + recording.part}</span>
              <code>{recording.url}</code>
            </li>
          );
        })}
      </ul>
      {failed && (
        <p class="alert" role="alert">
          A recording could not be loaded. Check the URL is reachable and allows cross-origin playback.
        </p>
      )}
    </section>
  );
}
