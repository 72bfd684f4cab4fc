// Everything the Book PDF mode holds while its tab is shown, and the page's
// own updates of it: what an edit withdraws. What makes a part, a section
// or the whole test ready is the engine's; the page sends this state and
// shows the answer.
import { randomId } from "../../shell/randomId";

export interface PageRegion {
  page: number;
  x: number;
  y: number;
  width: number;
  height: number;
  confirmed: boolean;
}

export type GroupType = "gap" | "mcq" | "mcq-multi" | "matching" | "tf-ng" | "yn-ng";

export interface BuilderQuestion {
  n: number;
  prompt: string;
  options: string;
}

export interface BuilderGroup {
  id: string;
  type: GroupType;
  questionType: string;
  instructions: string;
  intro: string;
  prompt: string;
  options: string;
  pick: number;
  questions: BuilderQuestion[];
  visual: PageRegion | null;
}

export interface BuilderPart {
  id: string;
  sourcePages: string;
  passageTitle: string;
  passageText: string;
  passageVisual: PageRegion | null;
  groups: BuilderGroup[];
  confirmed: boolean;
}

export type BuilderSection = "listening" | "reading";

export interface WritingEditor {
  task1: string;
  task2: string;
  visual: PageRegion | null;
  confirmed: boolean;
}

export interface SpeakingEditor {
  part1: string;
  cueCard: string;
  part3: string;
  confirmed: boolean;
}

// A recording chosen for one Listening part; it stays in the page, played
// from `url`, until the save sends its bytes.
export interface AudioSlot {
  file: File;
  url: string;
  playable: boolean;
}

export type PageRole = "listening" | "reading" | "writing" | "speaking" | "transcript" | "answers" | "ignore";

export const pageRoles: readonly { value: PageRole; label: string }[] = [
  { value: "listening", label: "Listening" },
  { value: "reading", label: "Reading" },
  { value: "writing", label: "Writing" },
  { value: "speaking", label: "Speaking" },
  { value: "transcript", label: "Listening transcript" },
  { value: "answers", label: "Answer key" },
  { value: "ignore", label: "Ignore" },
];

export type RangeTexts = Record<PageRole, string>;
export type AssignedPages = Record<PageRole, number[]>;

// One question number's candidates in the answer pages, as the engine
// found them.
export interface AnswerSource {
  n: number;
  source: string;
  suggestion: string | null;
  multiple: boolean;
}

export interface NumberCandidate {
  n: number;
  page: number;
  line: string;
}

export interface LayoutHint {
  page: number;
  kind: string;
  text: string;
}

export interface OpenedPdf {
  // The engine's id of the open document.
  handle: number;
  pageCount: number;
}

export type Module = "Academic" | "General Training";

export interface BookPdfState {
  document: OpenedPdf | null;
  fileName: string;
  currentPage: number;
  overlayRegion: PageRegion | null;
  rangeTexts: RangeTexts;
  rangesError: string;
  rangesConfirmed: boolean;
  book: string;
  testNumber: string;
  module: Module;
  listening: BuilderPart[];
  reading: BuilderPart[];
  writing: WritingEditor;
  speaking: SpeakingEditor;
  answers: Record<BuilderSection, Record<string, string>>;
  answerView: BuilderSection;
  answersConfirmed: boolean;
  answerSources: AnswerSource[];
  numberCandidates: NumberCandidate[];
  layoutHints: LayoutHint[];
  sourceText: string;
  audioSlots: (AudioSlot | null)[];
  audioConfirmed: boolean;
  rightsConfirmed: boolean;
  saved: boolean;
  // The new package's id and time, the engine's, given whenever a book opens.
  packageId: string;
  createdAt: number;
}

export interface PackageIdentity {
  id: string;
  createdAt: number;
}

function emptyRanges<T>(value: () => T): Record<PageRole, T> {
  return Object.fromEntries(pageRoles.map((role) => [role.value, value()])) as Record<PageRole, T>;
}

export function newBuilderPart(): BuilderPart {
  return {
    id: randomId(),
    sourcePages: "",
    passageTitle: "",
    passageText: "",
    passageVisual: null,
    groups: [],
    confirmed: false,
  };
}

export function newBuilderGroup(): BuilderGroup {
  return {
    id: randomId(),
    type: "gap",
    questionType: "form completion",
    instructions: "",
    intro: "",
    prompt: "",
    options: "",
    pick: 2,
    questions: [],
    visual: null,
  };
}

const partCounts: Record<BuilderSection, number> = { listening: 4, reading: 3 };

// The panel as it opens, and as it starts over when a PDF is chosen.
export function initialBookPdfState(identity: PackageIdentity = { id: "", createdAt: 0 }): BookPdfState {
  return {
    document: null,
    fileName: "",
    currentPage: 1,
    overlayRegion: null,
    rangeTexts: emptyRanges(() => ""),
    rangesError: "",
    rangesConfirmed: false,
    book: "",
    testNumber: "1",
    module: "Academic",
    listening: Array.from({ length: partCounts.listening }, newBuilderPart),
    reading: Array.from({ length: partCounts.reading }, newBuilderPart),
    writing: { task1: "", task2: "", visual: null, confirmed: false },
    speaking: { part1: "", cueCard: "", part3: "", confirmed: false },
    answers: { listening: {}, reading: {} },
    answerView: "listening",
    answersConfirmed: false,
    answerSources: [],
    numberCandidates: [],
    layoutHints: [],
    sourceText: "",
    audioSlots: [null, null, null, null],
    audioConfirmed: false,
    rightsConfirmed: false,
    saved: false,
    packageId: identity.id,
    createdAt: identity.createdAt,
  };
}

// A new document: everything typed for the old one goes.
export function startOver(document: OpenedPdf, fileName: string, identity: PackageIdentity): BookPdfState {
  return { ...initialBookPdfState(identity), document, fileName };
}

// The text of a role's pages replaces the last one; the findings replace
// those of their kind, the others stay.
export function textExtracted(
  state: BookPdfState,
  found: {
    text: string;
    answerSources?: AnswerSource[];
    numberCandidates?: NumberCandidate[];
    layoutHints?: LayoutHint[];
  },
): BookPdfState {
  return {
    ...state,
    sourceText: found.text,
    answerSources: found.answerSources ?? state.answerSources,
    numberCandidates: found.numberCandidates ?? state.numberCandidates,
    layoutHints: found.layoutHints ?? state.layoutHints,
  };
}

// A range edit falls back to the document-loaded stage: every confirmation
// and every finding of the old ranges is withdrawn; typed content stays.
export function editRangeText(state: BookPdfState, role: PageRole, text: string): BookPdfState {
  const unconfirm = (part: BuilderPart) => ({ ...part, confirmed: false });
  return {
    ...state,
    rangeTexts: { ...state.rangeTexts, [role]: text },
    rangesConfirmed: false,
    rangesError: "",
    saved: false,
    sourceText: "",
    numberCandidates: [],
    layoutHints: [],
    answerSources: [],
    listening: state.listening.map(unconfirm),
    reading: state.reading.map(unconfirm),
    writing: { ...state.writing, confirmed: false },
    speaking: { ...state.speaking, confirmed: false },
    answersConfirmed: false,
    audioConfirmed: false,
  };
}

// The engine's word on the range texts it was asked about; a range typed
// while it was asked makes the answer one about other ranges, and it is
// dropped: the ranges stay unconfirmed until confirmed as they now read.
export function rangesAssigned(state: BookPdfState, asked: RangeTexts): BookPdfState {
  if (state.rangeTexts !== asked) return state;
  return { ...state, rangesConfirmed: true, rangesError: "" };
}

export function rangesRefused(state: BookPdfState, asked: RangeTexts, message: string): BookPdfState {
  if (state.rangeTexts !== asked) return state;
  return { ...state, rangesConfirmed: false, rangesError: message };
}

// Any change of a part (its fields or a group's) withdraws its confirmation;
// only its own checkbox gives it back.
export function editPart(
  state: BookPdfState,
  section: BuilderSection,
  index: number,
  change: (part: BuilderPart) => BuilderPart,
): BookPdfState {
  const parts = state[section].map((part, i) => (i === index ? { ...change(part), confirmed: false } : part));
  return { ...state, [section]: parts, saved: false };
}

export function confirmPart(state: BookPdfState, section: BuilderSection, index: number, confirmed: boolean) {
  const parts = state[section].map((part, i) => (i === index ? { ...part, confirmed } : part));
  return { ...state, [section]: parts };
}

export function addGroup(part: BuilderPart): BuilderPart {
  return { ...part, groups: [...part.groups, newBuilderGroup()] };
}

export function removeGroup(part: BuilderPart, id: string): BuilderPart {
  return { ...part, groups: part.groups.filter((group) => group.id !== id) };
}

export function editGroup(part: BuilderPart, id: string, change: Partial<BuilderGroup>): BuilderPart {
  return { ...part, groups: part.groups.map((group) => (group.id === id ? { ...group, ...change } : group)) };
}

export function editQuestion(group: BuilderGroup, n: number, change: Partial<BuilderQuestion>): BuilderGroup {
  const questions = group.questions.map((question) => (question.n === n ? { ...question, ...change } : question));
  return { ...group, questions };
}

// A region keeps its confirmation only through its own checkbox: any other
// change of it (page or a number) withdraws it.
export function editRegion(region: PageRegion, change: Partial<Omit<PageRegion, "confirmed">>): PageRegion {
  return { ...region, ...change, confirmed: false };
}

export function setFields(state: BookPdfState, fields: Partial<BookPdfState>): BookPdfState {
  return { ...state, ...fields };
}

export function editDetails(
  state: BookPdfState,
  change: Partial<Pick<BookPdfState, "book" | "testNumber" | "module">>,
): BookPdfState {
  return { ...state, ...change };
}

// The saved state is cleared by a part, a range or added audio only: an
// answer, Writing or Speaking edited after the save does not offer the same
// test for saving again (the library would refuse it as a duplicate).
export function editAnswer(state: BookPdfState, section: BuilderSection, n: number, text: string): BookPdfState {
  return {
    ...state,
    answers: { ...state.answers, [section]: { ...state.answers[section], [String(n)]: text } },
    answersConfirmed: false,
  };
}

export function editWriting(state: BookPdfState, change: Partial<Omit<WritingEditor, "confirmed">>): BookPdfState {
  return { ...state, writing: { ...state.writing, ...change, confirmed: false } };
}

export function confirmWriting(state: BookPdfState, confirmed: boolean): BookPdfState {
  return { ...state, writing: { ...state.writing, confirmed } };
}

export function confirmSpeaking(state: BookPdfState, confirmed: boolean): BookPdfState {
  return { ...state, speaking: { ...state.speaking, confirmed } };
}

export function editSpeaking(state: BookPdfState, change: Partial<Omit<SpeakingEditor, "confirmed">>): BookPdfState {
  return { ...state, speaking: { ...state.speaking, ...change, confirmed: false } };
}

// The slots after files were placed (the engine says where each goes), one
// moved to another part (the two swap), or one removed. Each withdraws the
// audio confirmation; the addresses of slots emptied are the caller's to
// release.
export function placeAudio(state: BookPdfState, placed: { slot: number; file: File; url: string }[]): BookPdfState {
  const slots = [...state.audioSlots];
  for (const { slot, file, url } of placed) slots[slot] = { file, url, playable: false };
  return { ...state, audioSlots: slots, audioConfirmed: false, saved: false };
}

export function moveAudio(state: BookPdfState, from: number, to: number): BookPdfState {
  const slots = [...state.audioSlots];
  [slots[from], slots[to]] = [slots[to], slots[from]];
  return { ...state, audioSlots: slots, audioConfirmed: false };
}

export function removeAudio(state: BookPdfState, slot: number): BookPdfState {
  const slots = state.audioSlots.map((each, i) => (i === slot ? null : each));
  return { ...state, audioSlots: slots, audioConfirmed: false };
}

// What the player found out about a slot's file, applied only while the
// slot still holds the file it was about: a moved or replaced slot's old
// player may still report.
export function audioChecked(state: BookPdfState, url: string, playable: boolean): BookPdfState {
  const slots = state.audioSlots.map((slot) => (slot?.url === url ? { ...slot, playable } : slot));
  if (slots.every((slot, i) => slot === state.audioSlots[i])) return state;
  return { ...state, audioSlots: slots, audioConfirmed: playable ? state.audioConfirmed : false };
}
