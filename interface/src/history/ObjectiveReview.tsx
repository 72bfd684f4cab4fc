import { useState } from "preact/hooks";
import { TimeSpent } from "../objective/results/TimeSpent";
import { StoredAudioPlayer } from "../productive/StoredAudioPlayer";
import { noteLine, scoreLine } from "./historyLabels";
import type { ObjectiveEntry, ObjectiveReviewFacts } from "./historyTypes";
import { ReviewedQuestionItem } from "./ReviewedQuestionItem";
import { reviewLines } from "./reviewLines";

interface ObjectiveReviewProps {
  entry: ObjectiveEntry;
  review: ObjectiveReviewFacts;
}

// A submitted Listening or Reading section read back: the score, the
// recordings, every marked question (the wrong ones first of all) and what
// the candidate noted.
export function ObjectiveReview({ entry, review }: ObjectiveReviewProps) {
  const [wrongOnly, setWrongOnly] = useState(true);
  const { session, report } = entry;
  return (
    <div class="objective-review">
      <p class="objective-review-score">{scoreLine(report, review)}</p>
      {session.incident !== undefined && (
        <p class="alert" role="alert">
          {session.incident}
        </p>
      )}
      <label class="objective-review-switch">
        <input type="checkbox" checked={wrongOnly} onChange={(event) => setWrongOnly(event.currentTarget.checked)} />
        Wrong answers only
      </label>
      {(session.test.audio ?? []).map((audio, i) => (
        <StoredAudioPlayer key={i} reference={audio.url} label={`Part ${audio.part}`} />
      ))}
      <ol class="reviewed-questions">
        {reviewLines(report, review, wrongOnly).map((line) => (
          <ReviewedQuestionItem key={line.index} line={line} session={session} />
        ))}
      </ol>
      {review.timeSpent && <TimeSpent time={review.timeSpent} parts={report.parts} level="h3" />}
      {session.notes.length > 0 && (
        <section class="objective-review-notes">
          <h3>Saved notes</h3>
          {session.notes.map((note) => (
            <p key={note.id}>{noteLine(note)}</p>
          ))}
        </section>
      )}
      <p class="history-muted">{review.highlights}</p>
    </div>
  );
}
