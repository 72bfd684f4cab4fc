// The engine calls of the Book PDF mode. The engine holds the open PDF and
// every rule: what a page shows, which pages a role has, where a recording
// goes, when a part or the test is ready, and the save.
import { callEngine, callEngineWithBytes, downloadFromEngine } from "../../shell/engine";
import { randomId } from "../../shell/randomId";
import type { AnswerSource, BookPdfState, LayoutHint, NumberCandidate, PageRole } from "./bookPdfState";
import type { BookPdfReadiness } from "./bookPdfReadiness";

export interface OpenedBook {
  document: number;
  pageCount: number;
  name: string;
}

export interface ExtractedPages {
  text: string;
  answerSources?: AnswerSource[];
  numberCandidates?: NumberCandidate[];
  layoutHints?: LayoutHint[];
}

export type RenderPurpose = "preview" | "thumbnail";

export function openBookPdf(file: File): Promise<OpenedBook> {
  return callEngineWithBytes<OpenedBook>("openBookPdf", { name: file.name }, file);
}

// The id and time a new package takes, as the engine makes them.
export async function newPackageIdentity(): Promise<{ id: string; createdAt: number }> {
  const fresh = await callEngine<{ id: string; createdAt: number }>("newTestPackage");
  return { id: fresh.id, createdAt: fresh.createdAt };
}

export async function closeBookPdf(document: number): Promise<void> {
  await callEngine("closeBookPdf", { document });
}

// Beside the ordered queue, like every download: a page's picture must
// not wait behind the panel's other calls, nor hold them up.
export async function renderPdfPage(document: number, page: number, width: number, purpose: RenderPurpose) {
  return (await downloadFromEngine("renderPdfPage", { document, page, width, purpose })).blob;
}

export function extractPdfPageText(document: number, pages: number[], role: PageRole): Promise<ExtractedPages> {
  return callEngine<ExtractedPages>("extractPdfPageText", { document, pages, role });
}

export function assignPageRanges(ranges: Record<PageRole, string>, pageCount: number): Promise<unknown> {
  return callEngine("assignPageRanges", { ranges, pageCount });
}

// The slot (0–3) each named file goes to, in order; null for one left out.
export async function placeAudioFiles(filled: boolean[], names: string[]): Promise<(number | null)[]> {
  const placed = await callEngine<{ slots: (number | null)[] }>("placeAudioFiles", { filled, names });
  return placed.slots.map((slot) => (slot === null ? null : slot - 1));
}

export async function editQuestionRange(
  questions: { n: number; prompt: string; options: string }[],
  edge: "first" | "last",
  value: number,
): Promise<{ n: number; prompt: string; options: string }[]> {
  return (await callEngine<{ questions: typeof questions }>("editQuestionRange", { questions, edge, value })).questions;
}

// The panel's state as the engine reads it. The recordings stay in the
// page: the engine learns only their names, sizes and whether they play.
export function engineState(state: BookPdfState): object {
  return {
    pageCount: state.document?.pageCount ?? 0,
    ranges: state.rangeTexts,
    rangesConfirmed: state.rangesConfirmed,
    book: state.book,
    testNumber: state.testNumber.trim() === "" ? null : Number(state.testNumber),
    module: state.module,
    packageId: state.packageId,
    createdAt: state.createdAt,
    listening: state.listening,
    reading: state.reading,
    writing: state.writing,
    speaking: state.speaking,
    answers: state.answers,
    answersConfirmed: state.answersConfirmed,
    audio: state.audioSlots.map((slot) =>
      slot === null ? null : { name: slot.file.name, size: slot.file.size, playable: slot.playable },
    ),
    audioConfirmed: state.audioConfirmed,
    rightsConfirmed: state.rightsConfirmed,
  };
}

export function bookPdfReadiness(state: BookPdfState): Promise<BookPdfReadiness> {
  return callEngine<BookPdfReadiness>("bookPdfReadiness", { state: engineState(state) });
}

// The recordings travel now, each as its own body, staged under a new
// reference; the save then crops the regions and stores the package with
// every medium in one transaction. Both go through the one queue, so no
// other call can take the staging between them.
export async function saveBookPdfTest(state: BookPdfState): Promise<{ id: string; title: string }> {
  const audio: string[] = [];
  for (const slot of state.audioSlots) {
    if (slot === null) continue;
    const ref = "asset:" + randomId();
    const type = slot.file.type === "" ? "application/octet-stream" : slot.file.type;
    await callEngineWithBytes("stageAsset", { ref, type, name: slot.file.name }, slot.file);
    audio.push(ref);
  }
  return callEngine("saveBookPdfTest", { document: state.document?.handle, state: engineState(state), audio });
}
