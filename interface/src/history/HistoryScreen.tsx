import { useState } from "preact/hooks";
import { NavBar } from "../shell/NavBar";
import { EntryReview } from "./EntryReview";
import { FullMockNotice } from "./FullMockNotice";
import { fullMockArrival } from "./fullMockArrival";
import { withInitialCapital } from "./historyLabels";
import { loadHistory } from "./historyOperations";
import type { HistoryRow } from "./historyTypes";
import { HistoryTable } from "./HistoryTable";
import { ObjectiveReview } from "./ObjectiveReview";
import { ProgressSection } from "./ProgressSection";
import { SpeakingReview } from "./SpeakingReview";
import { useLoadedOnce } from "./useLoadedOnce";
import { WritingReview } from "./WritingReview";
import "./history.css";

// Every submitted section, newest first, and the review of the one chosen.
// A stored entry that fails its check hides the whole list: the engine
// repairs and deletes nothing, and neither does this screen.
export function HistoryScreen() {
  const { value: list, error } = useLoadedOnce(loadHistory);
  const [selected, setSelected] = useState<HistoryRow | null>(null);
  const rows = list?.rows ?? null;
  const fromMock = new URLSearchParams(location.search).has(fullMockArrival);
  const mock = fromMock ? (list?.fullMock ?? null) : null;
  const review = (entryId: string) => setSelected(rows?.find((row) => row.id === entryId) ?? null);
  return (
    <>
      <NavBar />
      <main class="page-column history-screen">
        {mock !== null && <FullMockNotice mock={mock} onReview={review} />}
        <header class="history-intro">
          <p class="history-caption">Saved on this Mac</p>
          <h1>Exam history</h1>
          <p class="history-muted">Every submitted section is preserved. Full Mock results appear after Writing is submitted.</p>
        </header>
        {error !== "" && (
          <p class="alert" role="alert">
            {error}
          </p>
        )}
        {rows === null && error === "" && <p role="status">Loading history…</p>}
        {error === "" && <ProgressSection />}
        {/* A failed load shows the empty list too, notice and all. */}
        {(rows?.length === 0 || error !== "") && (
          <p class="notice history-notice">No submitted exams yet. Start a test from Library; completed work will appear here.</p>
        )}
        <HistoryTable rows={rows ?? []} onReview={setSelected} />
        {selected !== null && (
          <EntryReview
            key={selected.id}
            id={selected.id}
            heading={`${withInitialCapital(selected.section)} review`}
            closeLabel="Close review"
            onClose={() => setSelected(null)}
          >
            {(review) => {
              if (review.kind === "objective") return <ObjectiveReview entry={review.entry} review={review.review} />;
              if (review.kind === "writing") return <WritingReview entry={review.entry} review={review.review} />;
              return <SpeakingReview entry={review.entry} />;
            }}
          </EntryReview>
        )}
      </main>
    </>
  );
}
