import { fullMockLine } from "./historyLabels";
import type { FullMockResult } from "./historyTypes";

interface FullMockNoticeProps {
  mock: FullMockResult;
  onReview: (entryId: string) => void;
}

const sections = [
  ["listening", "Listening"],
  ["reading", "Reading"],
  ["writing", "Writing"],
] as const;

// The whole mock as one result, at the head of the history the coordinator
// opens once Writing is in: each section's band or words, and its review.
export function FullMockNotice({ mock, onReview }: FullMockNoticeProps) {
  return (
    <section class="notice full-mock-notice" aria-label="Full mock result">
      <p>{fullMockLine(mock)}</p>
      <div class="full-mock-reviews">
        {sections.map(([section, name]) => {
          const result = mock[section];
          if (result === null) return null;
          return (
            <button key={section} type="button" aria-label={`Review ${name}`} onClick={() => onReview(result.entryId)}>
              Review
            </button>
          );
        })}
      </div>
    </section>
  );
}
