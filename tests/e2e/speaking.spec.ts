import type { Page } from "@playwright/test";
import { execFileSync } from "node:child_process";
import { mkdtemp, open, readFile, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { chromiumPath, withFakeMicrophone } from "./browserLaunch";
import { engineValue, expect, openStarted, startServe, test, type RunningServe } from "./fixtures";
import { accessibilityFindings, screenshot } from "./screenChecks";
import { followsSource, makeSpeechWav, readWav, rms } from "./speech";

// Every test here starts its own server: with the test clock, on a data
// folder it can kill or fill. A fresh page each time, so no lock is left.
const speech = makeSpeechWav();

interface SpeakingPaper {
  title: string;
  part1: string[];
  cueCard: string;
  part3: string[];
}

const paper: SpeakingPaper = {
  title: "Speaking",
  part1: ["Do you live in a house or a flat?", "What do you like most about the area where you live?"],
  cueCard: "Describe a journey you remember well.\nYou should say:\nwhere you were going\nhow you travelled",
  part3: ["Why do some people enjoy travelling?", "How has the way people travel changed?"],
};

const recordingLine = "● Recording — saving every 500 ms";

// The blocks the engine acknowledged, per recording, as the page saw them.
function acknowledgedBlocks(page: Page): Map<string, number[]> {
  const blocks = new Map<string, number[]>();
  page.on("response", (response) => {
    const url = new URL(response.url());
    if (!url.pathname.endsWith("/appendRecordingChunk") || !response.ok()) return;
    const id = url.searchParams.get("sessionId")!;
    blocks.set(id, [...(blocks.get(id) ?? []), Number(url.searchParams.get("sequence"))]);
  });
  return blocks;
}

function blockCount(blocks: Map<string, number[]>): number {
  return [...blocks.values()].reduce((sum, list) => sum + list.length, 0);
}

// Waits until `more` further blocks of the answer being recorded are stored.
async function speakFor(page: Page, blocks: Map<string, number[]>, more: number): Promise<void> {
  await expect(page.getByText(recordingLine)).toBeVisible();
  const before = blockCount(blocks);
  await expect.poll(() => blockCount(blocks), { timeout: 30_000 }).toBeGreaterThanOrEqual(before + more);
}

const call = engineValue;

async function openSpeaking(page: Page, serve: RunningServe, mode: "practice" | "mock"): Promise<void> {
  await openStarted(page, serve.app);
  await call(serve.app, "work.startSpeaking", { paper, options: { mode } });
  await page.goto(serve.app.origin + "/speaking");
}

async function reopenSpeaking(page: Page, serve: RunningServe): Promise<void> {
  await openStarted(page, serve.app);
  await page.goto(serve.app.origin + "/speaking");
}

// Writes to one file until the disk has no room left.
async function fillDisk(path: string): Promise<void> {
  const file = await open(path, "w");
  const piece = Buffer.alloc(64 * 1024, 1);
  try {
    for (;;) await file.write(piece);
  } catch (failure) {
    if ((failure as NodeJS.ErrnoException).code !== "ENOSPC") throw failure;
  } finally {
    await file.close();
  }
}

const next = (page: Page) => page.getByRole("button", { name: "Next question / part" }).click();

// The times, on the page's clock, at which the status line began and ceased
// to say that the microphone is recording: the span of each attempt.
async function watchRecordingSpans(page: Page): Promise<void> {
  await page.addInitScript((line) => {
    const spans: { from: number; to?: number }[] = [];
    (window as unknown as { recordingSpans: typeof spans }).recordingSpans = spans;
    let recording = false;
    new MutationObserver(() => {
      const now = document.querySelector(".speaking-status")?.textContent === line;
      if (now && !recording) spans.push({ from: performance.now() });
      if (!now && recording) spans[spans.length - 1].to = performance.now();
      recording = now;
    }).observe(document, { subtree: true, childList: true, characterData: true });
  }, recordingLine);
}

// The fake microphone is there for every test; only the tests that are
// given it may use it.
test.use({ launchOptions: { executablePath: chromiumPath, args: withFakeMicrophone(speech) } });

test.describe("Speaking with a microphone", () => {
  test.beforeEach(({ context }) => context.grantPermissions(["microphone"]));

  test("practice: every answer is recorded from the microphone through all three parts, and downloads as speech", async ({
    page,
  }, testInfo) => {
    test.setTimeout(240_000);
    const serve = await startServe(undefined, ["--test-clock"]);
    try {
      const blocks = acknowledgedBlocks(page);
      await watchRecordingSpans(page);
      await openSpeaking(page, serve, "practice");

      // Part 1: each question records as it shows.
      await expect(page.getByRole("heading", { name: "Question 1" })).toBeVisible();
      await expect(page.getByText(paper.part1[0])).toBeVisible();
      await expect(page.getByText("Speaking Simulator · Part 1", { exact: true })).toBeVisible();
      await speakFor(page, blocks, 5);
      await expect(page.getByRole("status").filter({ hasText: /^(Recording|Saving…)$/ })).toBeVisible();
      await screenshot(page, testInfo, "speaking-part1.png");
      expect(await accessibilityFindings(page)).toEqual([]);
      await next(page);
      await expect(page.getByRole("heading", { name: "Question 2" })).toBeVisible();
      await speakFor(page, blocks, 2);
      await next(page);

      // Preparation records nothing; its notes come back as a notice in Part 2.
      await expect(page.getByRole("heading", { name: "Prepare for one minute" })).toBeVisible();
      await expect(page.getByText("Speaking Simulator · Part 2 · Preparation")).toBeVisible();
      await page.getByLabel("Preparation notes").fill("Coast by train\nwith my sister");
      await expect.poll(async () => (await call<{ state: { session: { notes: string } } }>(serve.app, "work.state")).state.session.notes).toBe(
        "Coast by train\nwith my sister",
      );
      expect(await page.getByText(recordingLine).count()).toBe(0);
      await call(serve.app, "test.advanceClock", { ms: 60_000 });

      await expect(page.getByRole("heading", { name: "Speak for up to two minutes" })).toBeVisible({ timeout: 30_000 });
      await expect(page.locator(".speaking-notes-shown")).toHaveText("Coast by train\nwith my sister");
      await speakFor(page, blocks, 2);
      await page.getByRole("button", { name: "Stop recording" }).click();
      await expect(page.getByText("Saved", { exact: true })).toBeVisible();
      await page.getByRole("button", { name: "Record again" }).click();
      await speakFor(page, blocks, 2);
      await next(page);

      await expect(page.getByText("Speaking Simulator · Part 3", { exact: true })).toBeVisible();
      await expect(page.getByRole("heading", { name: "Question 1" })).toBeVisible();
      await speakFor(page, blocks, 2);
      await next(page);
      await expect(page.getByRole("heading", { name: "Question 2" })).toBeVisible();
      await speakFor(page, blocks, 2);
      await next(page);

      await expect(page.getByRole("heading", { name: "Speaking saved" })).toBeVisible();
      await expect(page.getByText("6 real recordings saved locally. No automated Borvan band is assigned.")).toBeVisible();
      await expect(page.getByText(/ · Interrupted/)).toHaveCount(0);
      await screenshot(page, testInfo, "speaking-saved.png", true);

      // The first answer, as the candidate downloads it.
      const session = (await call<{ state: { session: { recordings: { id: string }[] } } }>(serve.app, "work.state")).state.session;
      const first = session.recordings[0].id;
      const downloading = page.waitForEvent("download");
      await page.getByRole("button", { name: "Download recording" }).first().click();
      const download = await downloading;
      expect(download.suggestedFilename()).toBe(`speaking-${first}.wav`);
      const wav = readWav(await readFile((await download.path())!));
      expect(wav).toMatchObject({ sampleRate: 24000, channels: 1, bitsPerSample: 16 });
      const spans = await page.evaluate(() => (window as unknown as { recordingSpans: { from: number; to: number }[] }).recordingSpans);
      expect(spans.length).toBe(6);
      const spoken = (spans[0].to - spans[0].from) / 1000;
      expect(Math.abs(wav.samples.length / 24000 - spoken)).toBeLessThan(0.6);
      // Speech, not silence: loud, and shaped like what the microphone played.
      expect(rms(wav.samples)).toBeGreaterThan(300);
      expect(followsSource(wav, readWav(await readFile(speech)))).toBeGreaterThan(0.6);
    } finally {
      await serve.stop();
    }
  });

  test("mock: answers are not recorded again, and the stages move with the clock", async ({ page }) => {
    test.setTimeout(180_000);
    const serve = await startServe(undefined, ["--test-clock"]);
    try {
      const blocks = acknowledgedBlocks(page);
      await openSpeaking(page, serve, "mock");
      await speakFor(page, blocks, 2);
      await page.getByRole("button", { name: "Stop recording" }).click();
      await expect(
        page.getByText(
          "This response has already been recorded or was interrupted. Mock mode allows continuing to the next question, but not re-recording.",
        ),
      ).toBeVisible();
      await expect(page.getByRole("button", { name: /Record again|Start recording/ })).toHaveCount(0);
      await expect(page.getByRole("button", { name: "Delete recording" })).toHaveCount(0);

      // Part 1's five minutes run out during its first question: straight to
      // preparation, the second question skipped.
      await call(serve.app, "test.advanceClock", { ms: 300_000 });
      await expect(page.getByRole("heading", { name: "Prepare for one minute" })).toBeVisible({ timeout: 30_000 });
      await call(serve.app, "test.advanceClock", { ms: 60_000 });
      await expect(page.getByRole("heading", { name: "Speak for up to two minutes" })).toBeVisible({ timeout: 30_000 });
      await speakFor(page, blocks, 1);
      await call(serve.app, "test.advanceClock", { ms: 120_000 });
      await expect(page.getByText("Speaking Simulator · Part 3", { exact: true })).toBeVisible({ timeout: 30_000 });
      await speakFor(page, blocks, 1);
      await call(serve.app, "test.advanceClock", { ms: 300_000 });
      await expect(page.getByRole("heading", { name: "Speaking saved" })).toBeVisible({ timeout: 30_000 });
      await expect(page.getByText("3 real recordings saved locally. No automated Borvan band is assigned.")).toBeVisible();
    } finally {
      await serve.stop();
    }
  });

  test("an answer that reaches its limit moves on by itself", async ({ page }) => {
    const serve = await startServe();
    try {
      // 300 questions share Part 1's five minutes: one second of recording each.
      const many = { ...paper, part1: Array.from({ length: 300 }, (_, i) => `Question number ${i + 1}?`) };
      await openStarted(page, serve.app);
      await call(serve.app, "work.startSpeaking", { paper: many, options: { mode: "practice" } });
      await page.goto(serve.app.origin + "/speaking");
      await expect(page.getByRole("heading", { name: "Question 3" })).toBeVisible();
      const { recordings } = (await call<{ state: { session: { recordings: { duration: number }[] } } }>(serve.app, "work.state"))
        .state.session;
      expect(recordings.length).toBeGreaterThanOrEqual(2);
      for (const { duration } of recordings.slice(0, 2)) expect(duration).toBeGreaterThanOrEqual(0.9);
    } finally {
      await serve.stop();
    }
  });

  for (const mode of ["practice", "mock"] as const) {
    test(`${mode}: a forced quit while speaking keeps every block the engine acknowledged`, async ({ page }) => {
      test.setTimeout(180_000);
      const data = await mkdtemp(join(tmpdir(), "tavrin-speaking-"));
      let serve = await startServe(data);
      try {
        const blocks = acknowledgedBlocks(page);
        await openSpeaking(page, serve, mode);
        await speakFor(page, blocks, 4);
        await serve.kill();
        const [[id, acknowledged]] = [...blocks.entries()];

        serve = await startServe(data);
        await reopenSpeaking(page, serve);
        await expect(page.getByText(/ · Interrupted$/)).toBeVisible();
        // The cut answer is not recorded over.
        await expect(page.getByText("Saved", { exact: true })).toBeVisible();
        await expect(page.getByText(recordingLine)).toHaveCount(0);
        if (mode === "practice") await expect(page.getByRole("button", { name: "Record again" })).toBeVisible();
        else await expect(page.getByRole("button", { name: /Record again|Start recording/ })).toHaveCount(0);

        const [header] = await call<{ sessionId: string; lastSequence: number; bytes: number; status: string }[]>(
          serve.app,
          "recordingsForExam",
          { examSessionId: (await call<{ state: { session: { id: string } } }>(serve.app, "work.state")).state.session.id },
        );
        expect(header).toMatchObject({ sessionId: id, status: "interrupted" });
        expect(header.lastSequence).toBeGreaterThanOrEqual(Math.max(...acknowledged));
        // It plays: the assembled file loads in the page's player.
        const duration = await page.locator(".recording-item audio").evaluate(
          (element: HTMLAudioElement) =>
            new Promise<number>((resolve, reject) => {
              element.onloadedmetadata = () => resolve(element.duration);
              element.onerror = () => reject(new Error("the recording did not load"));
              element.preload = "metadata";
              element.load();
            }),
        );
        expect(duration).toBeGreaterThanOrEqual((acknowledged.length * 0.5) - 0.01);
      } finally {
        await serve.stop();
        await rm(data, { recursive: true, force: true });
      }
    });
  }

  test("a full disk while speaking: the failure shows, and once space is freed Next stores every block", async ({ page }) => {
    test.setTimeout(180_000);
    const data = await mkdtemp(join(tmpdir(), "tavrin-full-"));
    execFileSync("mount", ["-t", "tmpfs", "-o", "size=8m,mode=0700", "tmpfs", data]);
    const serve = await startServe(join(data, "data"));
    try {
      const blocks = acknowledgedBlocks(page);
      const sent = new Map<number, number>();
      page.on("request", (request) => {
        const url = new URL(request.url());
        if (url.pathname.endsWith("/appendRecordingChunk")) sent.set(Number(url.searchParams.get("sequence")), request.postDataBuffer()?.length ?? 0);
      });
      await openSpeaking(page, serve, "practice");
      await speakFor(page, blocks, 2);

      await fillDisk(join(data, "filler"));
      await expect(page.getByRole("alert").filter({ hasText: /^Recording save failed: / })).toBeVisible({ timeout: 30_000 });
      await expect(page.getByText("Recording not saved — see error below")).toBeVisible();
      await expect(page.getByText(recordingLine)).toHaveCount(0);

      await rm(join(data, "filler"));
      await next(page);
      await expect(page.getByRole("heading", { name: "Question 2" })).toBeVisible();
      await expect(page.getByRole("alert")).toHaveCount(0);

      const examSessionId = (await call<{ state: { session: { id: string } } }>(serve.app, "work.state")).state.session.id;
      const headers = await call<{ question: string; lastSequence: number; bytes: number; status: string }[]>(
        serve.app,
        "recordingsForExam",
        { examSessionId },
      );
      // The second question's recording has begun beside it.
      const first = headers.find((header) => header.question === paper.part1[0])!;
      const everySent = [...sent.keys()];
      expect(first.status).toBe("completed");
      expect(first.lastSequence).toBe(Math.max(...everySent));
      expect(first.bytes).toBe([...sent.values()].reduce((sum, size) => sum + size, 0));
    } finally {
      await serve.stop();
      execFileSync("umount", ["-l", data]);
      await rm(data, { recursive: true, force: true });
    }
  });
});

test.describe("Speaking without the microphone", () => {
  test("a refused microphone shows the permission text and creates nothing", async ({ page }) => {
    const serve = await startServe();
    try {
      await openSpeaking(page, serve, "practice");
      await expect(
        page.getByText(
          "Microphone permission was denied. Allow microphone access in macOS System Settings or your browser, then retry.",
        ),
      ).toBeVisible();
      await expect(page.getByRole("button", { name: "Start recording / retry microphone" })).toBeVisible();
      const examSessionId = (await call<{ state: { session: { id: string } } }>(serve.app, "work.state")).state.session.id;
      expect(await call<unknown[]>(serve.app, "recordingsForExam", { examSessionId })).toEqual([]);
      expect((await call<{ state: { session: Record<string, unknown> } }>(serve.app, "work.state")).state.session.recordingId).toBeUndefined();
    } finally {
      await serve.stop();
    }
  });
});
