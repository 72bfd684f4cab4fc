import { callEngine } from "../shell/engine";
import type {
  EntryReview,
  FullMockResult,
  HistoryList,
  HistoryRow,
  MistakeItem,
  ObjectiveEntry,
  ObjectiveReviewFacts,
  ProgressSeries,
  TypeErrorRate,
  WorkEntry,
  WritingReviewFacts,
} from "./historyTypes";

// The engine reads, checks and orders every stored entry; a damaged one
// fails the whole load with the message the screens show.
export async function loadHistory(): Promise<HistoryList> {
  const { entries, fullMock } = await callEngine<{ entries: HistoryRow[]; fullMock: FullMockResult | null }>("loadHistory", {});
  return { rows: entries, fullMock };
}

// The band of every listed Listening and Reading entry, by date.
export function loadProgress(): Promise<ProgressSeries> {
  return callEngine<ProgressSeries>("progressSeries", {});
}

// The notebook of the listed entries, with its error rates by type, both in
// the order they are shown.
export async function loadMistakes(rows: readonly HistoryRow[]): Promise<{ items: MistakeItem[]; rates: TypeErrorRate[] }> {
  const entries = rows.map((row) => row.id);
  const [items, rates] = await Promise.all([
    callEngine<MistakeItem[]>("aggregateMistakes", { entries }),
    callEngine<TypeErrorRate[]>("questionTypeErrorRates", { entries }),
  ]);
  return { items, rates };
}

type StoredEntry = ObjectiveEntry | WorkEntry;

// One entry read again for its review: the lists carry no sessions, so two
// thousand of them need not stay in the page for the one the user opens.
export async function loadEntryReview(id: string): Promise<EntryReview> {
  const { entry, review } = await callEngine<{ entry: StoredEntry; review: unknown }>("historyEntry", { id });
  if ("session" in entry) return { kind: "objective", entry, review: review as ObjectiveReviewFacts };
  if (entry.section === "writing") return { kind: "writing", entry, review: review as WritingReviewFacts };
  return { kind: "speaking", entry };
}
