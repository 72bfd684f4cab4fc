import { useEffect, useState } from "preact/hooks";
import { failureText } from "../../shell/failureText";
import { settle } from "../../shell/settle";
import { useLatest } from "../../shell/useLatest";
import * as operations from "./bookPdfOperations";
import type { RenderPurpose } from "./bookPdfOperations";
import * as panel from "./bookPdfState";
import type { BookPdfState, BuilderQuestion, BuilderSection, PageRegion, PageRole } from "./bookPdfState";
import { useBookPdfReadiness } from "./useBookPdfReadiness";

// The largest file the product accepts; a larger one is refused before any
// byte of it is read, so the message is the page's own.
const largestPdf = 314_572_800;

// An answer that keeps the numbers changes nothing; applying it would only
// withdraw the part's confirmation.
const sameNumbers = (a: readonly BuilderQuestion[], b: readonly BuilderQuestion[]) =>
  a.length === b.length && a.every((question, i) => question.n === b[i].n);

function releaseAudio(state: BookPdfState): void {
  for (const slot of state.audioSlots) if (slot !== null) URL.revokeObjectURL(slot.url);
}

// Everything the Book PDF mode holds while its tab is shown, and what can
// be done with it. The page keeps the state and the recordings; the engine
// holds the open PDF and answers, after every change, what the rules make
// of the state (`readiness`).
export function useBookPdf() {
  const [state, setState] = useState<BookPdfState>(() => panel.initialBookPdfState());
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState("");
  const answered = useBookPdfReadiness(state);
  const latest = useLatest(state);

  // Leaving the tab discards everything: the open document and the
  // recordings' preview addresses.
  useEffect(
    () => () => {
      releaseAudio(latest.current);
      const document = latest.current.document;
      if (document !== null) void settle(operations.closeBookPdf(document.handle));
    },
    [latest],
  );

  // A change of the state by one of the panel's updates; its arguments are
  // read at the call, while an event that carries them is still current.
  const update = <Args extends unknown[]>(change: (state: BookPdfState, ...args: Args) => BookPdfState, ...args: Args) =>
    setState((now) => change(now, ...args));

  const run = async (work: () => Promise<void>, describe = failureText) => {
    setBusy(true);
    setError("");
    try {
      await work();
    } catch (failure) {
      setError(describe(failure));
    } finally {
      setBusy(false);
    }
  };

  const choosePdf = (file: File) =>
    run(async () => {
      setState((now) => ({ ...now, saved: false }));
      if (file.size > largestPdf) throw new Error("PDF exceeds 300 MB.");
      const opened = await operations.openBookPdf(file);
      const identity = await operations.newPackageIdentity();
      releaseAudio(latest.current);
      setState(panel.startOver({ handle: opened.document, pageCount: opened.pageCount }, opened.name, identity));
    });

  const renderPage = (page: number, width: number, purpose: RenderPurpose) => {
    const document = state.document;
    if (document === null) return Promise.reject(new Error("Choose a book PDF first."));
    return operations.renderPdfPage(document.handle, page, width, purpose);
  };

  const showPage = (page: number) => update(panel.setFields, { currentPage: page });

  const showRegion = (region: PageRegion) => update(panel.setFields, { overlayRegion: region, currentPage: region.page });

  const showFailure = (failure: unknown) => setError(failureText(failure));

  const editRangeText = (role: PageRole, text: string) => update(panel.editRangeText, role, text);

  const confirmRanges = async () => {
    const asked = state.rangeTexts;
    try {
      await operations.assignPageRanges(asked, state.document?.pageCount ?? 0);
      update(panel.rangesAssigned, asked);
    } catch (failure) {
      update(panel.rangesRefused, asked, failureText(failure));
    }
  };

  // The readiness the engine gave for the state as it stands, or for the
  // last state it answered while a newer one is on its way.
  const readiness = answered.readiness;
  const assigned = (role: PageRole): number[] => readiness?.assigned[role] ?? [];

  const extractText = (role: PageRole) =>
    run(async () => {
      const document = state.document;
      if (document === null) return;
      const extracted = await operations.extractPdfPageText(document.handle, assigned(role), role);
      update(panel.textExtracted, extracted);
    });

  // The engine decides the range from the questions it is sent, so its
  // answer is applied only while the group still holds exactly those; a
  // prompt typed or another range edit applied during the round trip sends
  // the group's questions as they now stand again, so nothing typed is lost
  // and each edit acts on the range the one before it left.
  const editQuestionRange = async (
    section: BuilderSection,
    index: number,
    groupId: string,
    edge: "first" | "last",
    value: number,
  ) => {
    const groupIn = (now: BookPdfState) => now[section][index]?.groups.find((each) => each.id === groupId);
    let sent = groupIn(state)?.questions;
    try {
      while (sent !== undefined) {
        const asked = sent;
        const questions = await operations.editQuestionRange(asked, edge, value);
        sent = await new Promise<BuilderQuestion[] | undefined>((resolve) =>
          setState((now) => {
            const current = groupIn(now)?.questions;
            resolve(current === asked ? undefined : current);
            if (current !== asked || sameNumbers(questions, asked)) return now;
            return panel.editPart(now, section, index, (part) => panel.editGroup(part, groupId, { questions }));
          }),
        );
      }
    } catch (failure) {
      showFailure(failure);
    }
  };

  const addAudio = (files: File[]) =>
    run(async () => {
      const filled = state.audioSlots.map((slot) => slot !== null);
      const slots = await operations.placeAudioFiles(filled, files.map((file) => file.name));
      const placed = files.flatMap((file, i) => {
        const slot = slots[i];
        return slot === null ? [] : [{ slot, file, url: URL.createObjectURL(file) }];
      });
      update(panel.placeAudio, placed);
    });

  const removeAudio = (slot: number) => {
    const removed = state.audioSlots[slot];
    if (removed !== null) URL.revokeObjectURL(removed.url);
    update(panel.removeAudio, slot);
  };

  const save = () =>
    run(
      async () => {
        await operations.saveBookPdfTest(state);
        update(panel.setFields, { saved: true });
      },
      (failure) => "Import failed; your work remains on this screen. " + failureText(failure),
    );

  return {
    state,
    busy,
    error: error !== "" ? error : answered.error,
    readiness,
    readinessCurrent: answered.current,
    assigned,
    update,
    choosePdf,
    renderPage,
    showPage,
    showRegion,
    showFailure,
    editRangeText,
    confirmRanges,
    extractText,
    editQuestionRange,
    addAudio,
    removeAudio,
    save,
  };
}

export type BookPdf = ReturnType<typeof useBookPdf>;
