import { randomUUID } from "node:crypto";
import { engineValue, postToEngine, type ServedApp } from "../../tests/e2e/fixtures";

// A data folder with a long history made the way a candidate makes one: one
// section of each kind is sat through the engine's own operations (the
// demonstration test's 40-question Listening and Reading, with highlights
// and notes, its Writing and a Speaking test with real recordings), and
// copies of those four entries under new ids and dates fill the rest.

interface ObjectiveSection {
  paper: { parts: { part: number; passage?: unknown; groups: Group[] }[] };
  key: { answers: Record<string, string | string[]> };
}

type Group = { type: string; range?: [number, number]; questions?: { n: number }[] };

interface DemoPackage {
  id: string;
  book: string;
  test: number;
  sections: { listening: ObjectiveSection; reading: ObjectiveSection; writing: unknown; speaking: { part1: string[] } };
}

type Entry = { id: string; section: string; date: number; session?: { id: string }; work?: { id: string } } & Record<string, unknown>;

const call = engineValue;

// The key's first accepted answer for every question, a two-answer
// question's under its first number; every `wrongEvery`-th answer wrong.
function answersFor({ paper, key }: ObjectiveSection, wrongEvery: number): [number, string | string[]][] {
  const accepted = (n: number) => {
    const value = key.answers[String(n)];
    return Array.isArray(value) ? value[0] : value;
  };
  const answers: [number, string | string[]][] = [];
  for (const part of paper.parts)
    for (const group of part.groups) {
      if (group.range !== undefined) {
        const [first, last] = group.range;
        answers.push([first, Array.from({ length: last - first + 1 }, (_, i) => accepted(first + i))]);
      } else for (const { n } of group.questions ?? []) answers.push([n, n % wrongEvery === 0 ? "wrong" : accepted(n)]);
    }
  return answers;
}

async function sitObjective(app: ServedApp, demo: DemoPackage, which: "listening" | "reading"): Promise<void> {
  const section = demo.sections[which];
  const options = { mode: "practice", libraryId: demo.id, book: demo.book, testNumber: demo.test };
  await call(app, "exam.start", { paper: section.paper, key: section.key, options });
  for (const [n, value] of answersFor(section, which === "reading" ? 5 : 7)) await call(app, "exam.answer", { n, value });
  for (const part of section.paper.parts) {
    await call(app, "exam.setActivePart", { part: part.part });
    if (part.passage === undefined) continue;
    for (const start of [3, 40, 95]) await call(app, "exam.addHighlightRange", { start, end: start + 6 });
    for (const [start, text] of [
      [20, "the main claim"],
      [120, "a date to remember"],
    ] as const) {
      const { id } = await call<{ id: string }>(app, "exam.addNoteRange", { start, end: start + 4 });
      await call(app, "exam.editNote", { id, text });
    }
  }
  const { id } = await call<{ id: string }>(app, "exam.addNoteRange", { start: -1, end: -1 });
  await call(app, "exam.editNote", { id, text: "Check the spelling of names." });
  await call(app, "exam.submit", { endedBy: "manual" });
  await call(app, "exam.reset");
}

const essay = (words: number) => Array.from({ length: words }, (_, i) => (i % 12 === 11 ? "point." : "word")).join(" ");

async function sitWriting(app: ServedApp, demo: DemoPackage): Promise<void> {
  await call(app, "work.startWriting", { paper: demo.sections.writing, options: { mode: "practice", libraryId: demo.id } });
  await call(app, "work.update", { patch: { essays: [essay(172), essay(268)] } });
  await call(app, "work.finish");
}

// Three answers of two seconds each, stored block by block as the page's
// recorder stores them.
async function sitSpeaking(app: ServedApp, demo: DemoPackage): Promise<void> {
  const { state } = await call<{ state: { session: { id: string } } }>(app, "work.startSpeaking", {
    paper: demo.sections.speaking,
    options: { mode: "practice", libraryId: demo.id },
  });
  const block = new Uint8Array(24_000).map((_, i) => (i * 37) % 256);
  for (const [index, question] of demo.sections.speaking.part1.slice(0, 3).entries()) {
    const id = randomUUID();
    const startedAt = Date.now();
    const header = {
      sessionId: id,
      examSessionId: state.session.id,
      testId: demo.id,
      part: 1,
      questionId: `1:${index}`,
      question,
      startedAt,
      updatedAt: startedAt,
      status: "recording",
      mimeType: "audio/wav",
      sampleRate: 24000,
      timeslice: 500,
      lastSequence: -1,
      duration: 0,
      bytes: 0,
    };
    await call(app, "createRecording", { header });
    await call(app, "work.update", { patch: { recordingStartedAt: startedAt, recordingId: id } });
    for (let sequence = 0; sequence < 4; sequence++) {
      const query = new URLSearchParams({
        sessionId: id,
        sequence: String(sequence),
        timestamp: String(startedAt + 500 * (sequence + 1)),
        duration: "0.5",
        endTime: String(0.5 * (sequence + 1)),
      });
      const response = await fetch(`${app.origin}/api/appendRecordingChunk?${query}`, {
        method: "POST",
        headers: { Authorization: `Bearer ${app.token}`, "Content-Type": "application/octet-stream" },
        body: block,
      });
      if (!response.ok) throw new Error(`appendRecordingChunk: ${await response.text()}`);
    }
    await call(app, "completeRecording", { id });
  }
  await call(app, "work.update", { patch: { notes: "Where: the coast\nHow: by train\nWho: my sister" } });
  await call(app, "work.finish");
}

async function storedEntries(app: ServedApp): Promise<Entry[]> {
  const listed = await call<({ key: string; value: Entry } | Entry)[]>(app, "listRecords", { prefix: "history:" });
  return listed.map((record) => ("value" in record && typeof record.value === "object" ? (record.value as Entry) : (record as Entry)));
}

// The share of each kind among the copies: mostly objective sections, as a
// candidate practising would sit them.
const mix = [
  ["reading", 0.4],
  ["listening", 0.35],
  ["writing", 0.15],
  ["speaking", 0.1],
] as const;

function copyOf(entry: Entry, date: number): Entry {
  const id = randomUUID();
  const copy = structuredClone(entry);
  copy.id = id;
  copy.date = date;
  if (copy.session !== undefined) copy.session.id = id;
  if (copy.work !== undefined) copy.work.id = id;
  return copy;
}

// Sits the four sections, then stores `count` entries in all over the past
// two years, newest last.
export async function seedHistory(app: ServedApp, count: number): Promise<void> {
  const demo = (await (await fetch(`${app.origin}/demo/metadata.json`)).json()) as DemoPackage;
  await call(app, "hydrateExamStore");
  await call(app, "hydrateWorkSession");
  await sitObjective(app, demo, "reading");
  await sitObjective(app, demo, "listening");
  await sitWriting(app, demo);
  await sitSpeaking(app, demo);
  const sat = new Map((await storedEntries(app)).map((entry) => [entry.section, entry]));
  if (sat.size !== 4) throw new Error(`Expected one sat entry of each kind, found ${[...sat.keys()].join(", ")}`);

  const now = Date.now();
  const span = 2 * 365 * 24 * 3_600_000;
  for (let i = 0; i < count - sat.size; i++) {
    const pick = (i * 0.618034) % 1;
    let section: string = mix[0][0];
    for (let sum = 0, k = 0; k < mix.length; k++) {
      sum += mix[k][1];
      if (pick < sum) {
        section = mix[k][0];
        break;
      }
    }
    const entry = copyOf(sat.get(section)!, now - span + Math.round((span * i) / count));
    const response = await postToEngine(app, "putRecordInBackground", { key: "history:" + entry.id, value: entry });
    if (!response.ok) throw new Error(`putRecordInBackground: ${await response.text()}`);
  }
  await call(app, "flushWrites");
}
