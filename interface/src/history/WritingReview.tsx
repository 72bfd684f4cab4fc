import { EssayExports } from "../productive/writing/EssayExports";
import type { WritingPaper } from "../productive/workSession";
import { orBlank, taskHeading } from "./historyLabels";
import type { WorkEntry, WritingReviewFacts } from "./historyTypes";

// The essays as submitted, with the engine's counts and time used; no band.
export function WritingReview({ entry, review }: { entry: WorkEntry; review: WritingReviewFacts }) {
  const { work } = entry;
  const paper = work.paper as WritingPaper;
  const essays = work.essays ?? ["", ""];
  return (
    <div class="writing-review">
      <p>{`Time used: ${review.minutes} minutes. No Borvan band assigned.`}</p>
      <div class="history-actions">
        <EssayExports session={work} />
      </div>
      {review.tasks.map((task, i) => (
        <section key={i} class="writing-review-task">
          <h3>{taskHeading(i + 1, task.words, task.minimumReached)}</h3>
          <p class="history-muted history-lines">{paper.tasks[i]?.prompt}</p>
          <p class="history-lines">{orBlank(essays[i] ?? "")}</p>
        </section>
      ))}
    </div>
  );
}
