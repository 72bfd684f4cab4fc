import type { ComponentChildren } from "preact";
import { useEffect, useRef } from "preact/hooks";
import { loadEntryReview } from "./historyOperations";
import type { EntryReview as LoadedReview } from "./historyTypes";
import { useLoadedOnce } from "./useLoadedOnce";

interface EntryReviewProps {
  id: string;
  heading: string;
  closeLabel: string;
  onClose: () => void;
  // What to draw of the entry once it has been read; null draws nothing.
  children: (review: LoadedReview) => ComponentChildren;
}

// The review of one selected entry below a list. The entry is read when it
// is selected; the heading takes the focus, which brings the review into
// sight however far down the list its button was.
export function EntryReview({ id, heading, closeLabel, onClose, children }: EntryReviewProps) {
  const { value, error } = useLoadedOnce(() => loadEntryReview(id));
  const title = useRef<HTMLHeadingElement>(null);
  useEffect(() => title.current?.focus(), []);
  return (
    <section class="entry-review" aria-labelledby={`review-${id}`}>
      <div class="entry-review-header">
        <h2 id={`review-${id}`} ref={title} tabIndex={-1}>
          {heading}
        </h2>
        <button type="button" onClick={onClose}>
          {closeLabel}
        </button>
      </div>
      {error !== "" && (
        <p class="alert" role="alert">
          {error}
        </p>
      )}
      {value === null && error === "" && <p role="status">Loading the review…</p>}
      {value !== null && children(value)}
    </section>
  );
}
