import { sessionWith } from "../../objective/groups/testing/sessionFixture";
import type { QuestionResult } from "../../objective/report";
import type { MistakeItem, ObjectiveEntry, ObjectiveReviewFacts } from "../historyTypes";

export function resultRow(n: number, fields: Partial<QuestionResult> = {}): QuestionResult {
  return { n, part: 1, groupType: "gap", given: "x", expected: "x", correct: true, lenient: false, blank: false, ...fields };
}

// A one-part Reading entry of three questions, 2 wrong (one of them blank),
// with a passage of two paragraphs, one highlight and two notes over it.
export function readingEntry(): { entry: ObjectiveEntry; review: ObjectiveReviewFacts } {
  const session = sessionWith(
    [
      { type: "tf-ng", questionType: "true-false-not-given", questions: [{ n: 1, prompt: "Ships were slow." }, { n: 2, prompt: "Theft was rare." }] },
      { type: "gap", questions: [{ n: 3 }] },
    ],
    {
      highlights: [{ id: "h1", start: 1, end: 2, part: 1 }],
      notes: [
        { id: "n1", start: 2, end: 3, text: "first note", part: 1 },
        { id: "n2", start: 3, end: 4, text: "second note" },
        { id: "n3", start: -1, end: -1, text: "" },
      ],
    },
  );
  session.test.parts[0].passage = {
    title: "Thinking Inside the Box",
    paragraphs: [{ label: "A", text: "For most of history" }, { text: "loading was slow." }],
  };
  const questions = [
    resultRow(1, { groupType: "tf-ng", given: "TRUE", expected: "TRUE" }),
    resultRow(2, { groupType: "tf-ng", given: "TRUE", expected: "FALSE", correct: false }),
    resultRow(3, { given: "", expected: "deck", correct: false, blank: true }),
  ];
  return {
    entry: {
      id: "entry-1",
      section: "reading",
      date: Date.UTC(2025, 2, 14, 9, 30),
      session,
      report: { raw: 1, total: 3, band: 3.5, questions, parts: [{ part: 1, correct: 1, total: 3 }] },
      endedBy: "manual",
    },
    review: {
      formattedBand: "3.5",
      fullLength: false,
      questions: [
        { part: 0, group: 0, type: "true-false-not-given", typeName: "True false not given", prompt: "Ships were slow." },
        { part: 0, group: 0, type: "true-false-not-given", typeName: "True false not given", prompt: "Theft was rare." },
        { part: 0, group: 1, type: "gap", typeName: "Completion", prompt: null },
      ],
      highlights: "1 highlight range saved with this exam.",
      timeSpent: { parts: [{ part: 1, time: "02:05" }], longest: [{ n: 2, time: "1:30" }, { n: 1, time: "0:35" }] },
    },
  };
}

export function mistake(fields: Partial<MistakeItem>): MistakeItem {
  return {
    book: "Imported",
    test: 1,
    type: "gap",
    typeName: "Completion",
    section: "reading",
    n: 1,
    wrong: 1,
    attempts: 1,
    given: "",
    expected: "x",
    blank: (fields.given ?? "") === "",
    entryId: "entry-1",
    ...fields,
  };
}
