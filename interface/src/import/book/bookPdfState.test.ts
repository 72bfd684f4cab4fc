import { describe, expect, it } from "vitest";
import * as panel from "./bookPdfState";
import type { BookPdfState } from "./bookPdfState";

const document = { handle: 1, pageCount: 40 };
const file = (name: string) => ({ name, size: 10, type: "audio/wav" }) as File;

// A panel where everything has been typed and confirmed.
function worked(): BookPdfState {
  let state = panel.startOver(document, "book.pdf", { id: "p-1", createdAt: 1000 });
  state = panel.editRangeText(state, "listening", "1-4");
  state = panel.rangesAssigned(state, state.rangeTexts);
  state = panel.editDetails(state, { book: "Book 5", testNumber: "2", module: "General Training" });
  const group = panel.newBuilderGroup();
  state = panel.editPart(state, "listening", 0, (part) => ({ ...part, sourcePages: "1", groups: [group] }));
  state = panel.confirmPart(state, "listening", 0, true);
  state = panel.editPart(state, "reading", 2, (part) => ({ ...part, passageText: "Tides" }));
  state = panel.confirmPart(state, "reading", 2, true);
  state = panel.editWriting(state, { task1: "Describe the chart." });
  state = panel.confirmWriting(state, true);
  state = panel.editSpeaking(state, { cueCard: "Describe a journey." });
  state = panel.confirmSpeaking(state, true);
  state = panel.editAnswer(state, "reading", 5, "colour | color");
  state = panel.placeAudio(state, [{ slot: 0, file: file("part1.wav"), url: "blob:1" }]);
  state = panel.audioChecked(state, "blob:1", true);
  state = panel.textExtracted(state, {
    text: "PDF page 1\n1 library card",
    answerSources: [{ n: 1, source: "p1", suggestion: "library card", multiple: false }],
    numberCandidates: [{ n: 1, page: 1, line: "library card" }],
    layoutHints: [{ page: 1, kind: "heading", text: "PART 1" }],
  });
  return panel.setFields(state, { answersConfirmed: true, audioConfirmed: true, saved: true });
}

const confirmations = (state: BookPdfState) => ({
  ranges: state.rangesConfirmed,
  listening: state.listening.map((part) => part.confirmed),
  reading: state.reading.map((part) => part.confirmed),
  writing: state.writing.confirmed,
  speaking: state.speaking.confirmed,
  answers: state.answersConfirmed,
  audio: state.audioConfirmed,
});

describe("the Book PDF panel's state", () => {
  it("withdraws every confirmation and finding on a range edit, and keeps what was typed", () => {
    const before = worked();
    expect(confirmations(before)).toEqual({
      ranges: true,
      listening: [true, false, false, false],
      reading: [false, false, true],
      writing: true,
      speaking: true,
      answers: true,
      audio: true,
    });
    const after = panel.editRangeText(before, "reading", "5");
    expect(confirmations(after)).toEqual({
      ranges: false,
      listening: [false, false, false, false],
      reading: [false, false, false],
      writing: false,
      speaking: false,
      answers: false,
      audio: false,
    });
    expect(after).toMatchObject({ saved: false, sourceText: "", answerSources: [], numberCandidates: [], layoutHints: [] });
    expect(after.rangeTexts).toMatchObject({ listening: "1-4", reading: "5" });
    expect(after.listening[0].sourcePages).toBe("1");
    expect(after.writing.task1).toBe("Describe the chart.");
    expect(after.answers.reading["5"]).toBe("colour | color");
  });

  it("takes the engine's word on the ranges only while they read as they did when it was asked", () => {
    const opened = panel.startOver(document, "book.pdf", { id: "p-1", createdAt: 1 });
    const typed = panel.editRangeText(opened, "listening", "1-4");
    const asked = typed.rangeTexts;
    expect(panel.rangesAssigned(typed, asked).rangesConfirmed).toBe(true);
    expect(panel.rangesRefused(typed, asked, "Error: no").rangesError).toBe("Error: no");
    // A range typed while the engine was asked: its answer was about other ranges.
    const retyped = panel.editRangeText(typed, "reading", "5");
    expect(panel.rangesAssigned(retyped, asked)).toBe(retyped);
    expect(panel.rangesRefused(retyped, asked, "Error: no")).toBe(retyped);
  });

  it("withdraws only the edited part's or section's own confirmation", () => {
    const before = worked();
    const part = panel.editPart(before, "reading", 2, (each) => ({ ...each, passageTitle: "The moon" }));
    expect(confirmations(part)).toEqual({ ...confirmations(before), reading: [false, false, false] });
    expect(part.saved).toBe(false);
    const writing = panel.editWriting(before, { task2: "Discuss." });
    expect(confirmations(writing)).toEqual({ ...confirmations(before), writing: false });
    const answer = panel.editAnswer(before, "listening", 7, "library card");
    expect(confirmations(answer)).toEqual({ ...confirmations(before), answers: false });
    expect(answer.answers).toEqual({ listening: { "7": "library card" }, reading: { "5": "colour | color" } });
    // Only a part, a range or added audio clear the saved state.
    const speaking = panel.editSpeaking(before, { cueCard: "Describe a river." });
    expect([writing.saved, answer.saved, speaking.saved]).toEqual([true, true, true]);
  });

  it("starts over completely when another PDF is chosen", () => {
    const identity = { id: "p-2", createdAt: 2000 };
    const after = panel.startOver({ handle: 2, pageCount: 3 }, "other.pdf", identity);
    const fresh = panel.initialBookPdfState(identity);
    // Every part is new: its id too, so no answer about an old part is drawn on it.
    const anyId = (parts: panel.BuilderPart[]) => parts.map((part) => ({ ...part, id: "" }));
    expect({ ...after, listening: anyId(after.listening), reading: anyId(after.reading) }).toEqual({
      ...fresh,
      listening: anyId(fresh.listening),
      reading: anyId(fresh.reading),
      document: { handle: 2, pageCount: 3 },
      fileName: "other.pdf",
    });
    const ids = [...after.listening, ...after.reading, ...fresh.listening].map((part) => part.id);
    expect(new Set(ids).size).toBe(ids.length);
    expect(after).toMatchObject({ packageId: "p-2", createdAt: 2000 });
    expect(after).toMatchObject({ book: "", testNumber: "1", module: "Academic", answers: { listening: {}, reading: {} } });
  });

  it("withdraws a region's confirmation on any change but its own box", () => {
    const region = { page: 3, x: 10, y: 20, width: 50, height: 30, confirmed: true };
    expect(panel.editRegion(region, { width: 0.3 })).toEqual({ ...region, width: 0.3, confirmed: false });
    expect(panel.editRegion(region, { page: 4 })).toEqual({ ...region, page: 4, confirmed: false });
  });

  it("swaps two slots on a move, an empty one included, and withdraws the audio confirmation", () => {
    let state = panel.placeAudio(worked(), [{ slot: 2, file: file("Section 3.mp3"), url: "blob:3" }]);
    state = panel.setFields(state, { audioConfirmed: true });
    const moved = panel.moveAudio(state, 0, 3);
    expect(moved.audioSlots.map((slot) => slot?.file.name ?? null)).toEqual([null, null, "Section 3.mp3", "part1.wav"]);
    expect(moved.audioSlots[3]?.playable).toBe(true);
    expect(moved.audioConfirmed).toBe(false);
    const removed = panel.removeAudio(state, 2);
    expect(removed.audioSlots.map((slot) => slot?.file.name ?? null)).toEqual(["part1.wav", null, null, null]);
  });

  it("applies what a player found out only to the slot that still holds its file", () => {
    const state = worked();
    // A player of a file no longer in any slot reports late: nothing changes.
    expect(panel.audioChecked(state, "blob:gone", false)).toBe(state);
    const failed = panel.audioChecked(state, "blob:1", false);
    expect(failed.audioSlots[0]?.playable).toBe(false);
    expect(failed.audioConfirmed).toBe(false);
    const placed = panel.placeAudio(state, [{ slot: 1, file: file("part2.wav"), url: "blob:2" }]);
    expect(placed.audioSlots[1]).toMatchObject({ url: "blob:2", playable: false });
    expect(placed).toMatchObject({ audioConfirmed: false, saved: false });
  });
});
