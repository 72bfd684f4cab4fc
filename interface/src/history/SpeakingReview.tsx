import { RecordingItem } from "../productive/speaking/RecordingItem";
import "../productive/speaking/speaking.css";
import type { WorkEntry } from "./historyTypes";

// The preparation notes and every recording, in the order they were made.
export function SpeakingReview({ entry }: { entry: WorkEntry }) {
  const { notes = "", recordings = [] } = entry.work;
  return (
    <div class="speaking-review">
      <p>No Borvan band assigned. These are your original recordings.</p>
      <p class="notice history-notice history-lines">{`Preparation notes: ${notes === "" ? "None" : notes}`}</p>
      {recordings.map((recording) => (
        <section key={recording.id} class="speaking-review-answer">
          <h3 class="history-lines">{recording.question}</h3>
          <RecordingItem entry={recording} />
        </section>
      ))}
    </div>
  );
}
