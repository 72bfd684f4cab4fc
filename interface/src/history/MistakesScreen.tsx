import { useMemo, useState } from "preact/hooks";
import { NavBar } from "../shell/NavBar";
import { EntryReview } from "./EntryReview";
import { ErrorRates } from "./ErrorRates";
import { loadHistory, loadMistakes } from "./historyOperations";
import { MistakeFilters } from "./MistakeFilters";
import { noFilter, shownItems, type MistakeFilter } from "./mistakeFilters";
import { MistakesTable } from "./MistakesTable";
import { ObjectiveReview } from "./ObjectiveReview";
import { useLoadedOnce } from "./useLoadedOnce";
import "./history.css";

async function loadNotebook() {
  return loadMistakes((await loadHistory()).rows);
}

// The mistake notebook: the questions of every submitted Listening and
// Reading attempt that went wrong, how often, and the question types that go
// wrong most. The engine counts; the page only filters what it shows.
export function MistakesScreen() {
  const { value, error } = useLoadedOnce(loadNotebook);
  const [filter, setFilter] = useState<MistakeFilter>(noFilter);
  const [hideBlank, setHideBlank] = useState(false);
  const [selected, setSelected] = useState<string | null>(null);
  const items = useMemo(() => value?.items ?? [], [value]);
  const shown = useMemo(() => shownItems(items, filter, hideBlank), [items, filter, hideBlank]);
  return (
    <>
      <NavBar />
      <main class="page-column history-screen">
        <header class="history-intro">
          <p class="history-caption">Listening &amp; Reading</p>
          <h1>Mistake notebook</h1>
          <p class="history-muted">Errors are counted across submitted attempts. Filter by book, test and question type.</p>
        </header>
        {error !== "" && (
          <p class="alert" role="alert">
            {error}
          </p>
        )}
        {value === null && error === "" && <p role="status">Loading the notebook…</p>}
        <ErrorRates rates={value?.rates ?? []} />
        <MistakeFilters items={items} filter={filter} onChange={setFilter} hideBlank={hideBlank} onHideBlank={setHideBlank} />
        <MistakesTable items={shown} onReview={(item) => setSelected(item.entryId)} />
        {(value !== null || error !== "") && shown.length === 0 && <p class="notice history-notice">No recorded errors match these filters.</p>}
        {selected !== null && (
          <EntryReview key={selected} id={selected} heading="Exam review" closeLabel="Close" onClose={() => setSelected(null)}>
            {(review) => review.kind === "objective" && <ObjectiveReview entry={review.entry} review={review.review} />}
          </EntryReview>
        )}
      </main>
    </>
  );
}
