import type { Locator, Page } from "@playwright/test";
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { accessibilityFindings, screenshot } from "./screenChecks";
import { demoListening, startListening } from "./demoListening";
import { expect, startServe, test, type RunningServe, type ServedApp } from "./fixtures";
import { engine } from "./sampleReading";

type Answers = Record<string, string | string[]>;

async function openApp(page: Page, app: ServedApp): Promise<void> {
  await page.goto(app.address);
  // A file stored once the page holds the data is spared by its sweep.
  await expect(page.getByText("Opening local exam data…")).toBeHidden();
}

// Stores the bytes of a file served with the interface as a media file of
// the engine's own, as an import would, and answers its `asset:` reference.
function storeAsAsset(page: Page, path: string, type: string): Promise<string> {
  return page.evaluate(
    async ({ path, type }) => {
      const bytes = await (await fetch(path)).arrayBuffer();
      const response = await fetch("/api/putAsset?type=" + encodeURIComponent(type), {
        method: "POST",
        headers: { Authorization: "Bearer " + sessionStorage.getItem("tavrin.token") },
        body: bytes,
      });
      return ((await response.json()) as { value: { ref: string } }).value.ref;
    },
    { path, type },
  );
}

async function answerAndSubmit(page: Page, answers: Answers, endedBy: "manual" | "time"): Promise<void> {
  for (const [n, value] of Object.entries(answers)) await engine(page, "exam.answer", { n: Number(n), value });
  await engine(page, "exam.submit", { endedBy });
}

// The demonstration Listening test, its part 1 recording stored as an
// `asset:` file, submitted with 37 of 40: question 1 accepted only after
// normalising, 2 and 11 wrong, 21 left blank.
async function submitListening(page: Page, app: ServedApp): Promise<void> {
  await openApp(page, app);
  const section = await demoListening(page, app);
  section.paper.audio[0].url = await storeAsAsset(page, "/demo/part1.m4a", "audio/mp4");
  await startListening(page, app, section, "practice");
  const answers: Answers = {};
  for (const [n, accepted] of Object.entries(section.key.answers)) answers[n] = Array.isArray(accepted) ? accepted[0] : accepted;
  answers["1"] = "dunmore";
  answers["2"] = "Painting";
  answers["11"] = "cotton";
  delete answers["21"];
  await answerAndSubmit(page, answers, "manual");
}

// The sample Reading paper (12 questions), its groups spread over three
// passages, answered in full from its key.
async function submitThreePassageReading(page: Page, app: ServedApp): Promise<void> {
  await openApp(page, app);
  await engine(page, "hydrateExamStore");
  const [paper, key] = await page.evaluate(() =>
    Promise.all(
      ["/samples/demo-reading.questions.json", "/samples/demo-reading.answers.json"].map((path) =>
        fetch(path).then((response) => response.json()),
      ),
    ),
  );
  const groups = paper.parts[0].groups;
  paper.parts.push({ part: 2, groups: groups.splice(2, 2) }, { part: 3, groups: groups.splice(2) });
  await engine(page, "exam.start", { paper, key, options: { mode: "practice" } });
  const answers: Answers = {};
  for (const part of paper.parts)
    for (const group of part.groups) {
      if (group.type === "mcq-multi") {
        const [first, last] = group.range;
        answers[first] = Array.from({ length: last - first + 1 }, (_, i) => key.answers[first + i]);
      } else for (const question of group.questions) answers[question.n] = key.answers[question.n];
    }
  await answerAndSubmit(page, answers, "time");
}

async function openResults(page: Page, app: ServedApp): Promise<void> {
  await page.goto(app.origin + "/results");
  await expect(page.getByRole("heading", { name: "Results", level: 1 })).toBeVisible();
}

const scoreCards = (page: Page) => page.locator(".score-card");
const partRows = (page: Page) => page.locator(".part-score");
const reviewNumbers = (page: Page) => page.locator(".review-number");
const reviewRow = (page: Page, n: number) => page.locator(".review-row").filter({ has: page.locator(".review-number", { hasText: new RegExp(`^${n}$`) }) });
const players = (page: Page) => page.locator(".stored-audio");

// Whether the element has loaded the recording's metadata: a known, finite
// duration and no error.
const metadataLoaded = (audio: Locator) =>
  audio.evaluate((element: HTMLAudioElement) => element.readyState >= 1 && Number.isFinite(element.duration) && element.error === null);

async function expectListeningResults(page: Page): Promise<void> {
  await expect(scoreCards(page)).toHaveText(["Estimated Band8.5", "Raw score37 / 40", "Incorrect3"]);
  await expect(page.getByText(/rather than 40/)).toHaveCount(0);
  await expect(page.getByRole("heading", { name: "By part" })).toBeVisible();
  await expect(partRows(page)).toHaveText(["Part 19/10", "Part 29/10", "Part 39/10", "Part 410/10"]);

  await expect(page.getByRole("heading", { name: "Replay the recordings" })).toBeVisible();
  await expect(page.getByText("Now that the test is over you can pause, seek and replay freely.")).toBeVisible();
  await expect(players(page).locator("figcaption")).toHaveText(["Part 1", "Part 2", "Part 3", "Part 4"]);
  const audio = players(page).locator("audio");
  await expect(audio).toHaveCount(4);
  for (let part = 2; part <= 4; part++) await expect(audio.nth(part - 1)).toHaveAttribute("src", `/demo/part${part}.m4a`);
  // The stored recording plays from a temporary address made from its bytes.
  await expect(audio.first()).toHaveAttribute("src", /^blob:/);
  for (const index of [0, 1]) await expect.poll(() => metadataLoaded(audio.nth(index))).toBe(true);
  for (const player of await audio.all()) {
    await expect(player).toHaveAttribute("controls", "");
    await expect(player).toHaveAttribute("preload", "metadata");
  }
}

test.describe("the results screen", () => {
  test.use({ viewport: { width: 1280, height: 900 } });

  test("a submitted Listening test: scores, parts, recordings, the review, its filters and the printed page", async ({
    page,
    app,
  }, testInfo) => {
    await submitListening(page, app);
    await openResults(page, app);
    await expect(page.getByText("Submitted early from the options menu.")).toBeVisible();
    await expectListeningResults(page);

    const all = page.getByRole("button", { name: "All 40" });
    const incorrect = page.getByRole("button", { name: "Incorrect (3)" });
    await expect(all).toHaveAttribute("aria-pressed", "true");
    await expect(reviewNumbers(page)).toHaveCount(40);
    await expect(reviewRow(page, 1)).toContainText("You: dunmore (accepted)");
    await expect(reviewRow(page, 1).getByRole("img", { name: "correct", exact: true })).toHaveText("✓");
    await expect(reviewRow(page, 2)).toContainText("You: PaintingAnswer: Photography");
    await expect(reviewRow(page, 2).getByRole("img", { name: "incorrect" })).toHaveText("✕");
    await expect(reviewRow(page, 3)).toContainText("You: 18Answer: 18 / eighteen");
    await expect(reviewRow(page, 21).locator("em")).toHaveText("blank");
    await expect(reviewRow(page, 21)).toContainText("You: blankAnswer: 240");
    await screenshot(page, testInfo, "results-listening.png", true);

    await incorrect.click();
    await expect(incorrect).toHaveAttribute("aria-pressed", "true");
    await expect(reviewNumbers(page)).toHaveText(["2", "11", "21"]);

    // The printed page: scores and review, none of the screen's controls.
    await page.emulateMedia({ media: "print" });
    for (const name of ["Print / save PDF", "Back to home", "All 40", "Incorrect (3)"])
      await expect(page.getByRole("button", { name })).toBeHidden();
    await expect(page.getByRole("heading", { name: "Replay the recordings" })).toBeHidden();
    await expect(players(page).first()).toBeHidden();
    await expect(scoreCards(page).first()).toBeVisible();
    await expect(page.getByRole("heading", { name: "By part" })).toBeVisible();
    await expect(page.getByRole("heading", { name: "Answer review" })).toBeVisible();
    await expect(reviewRow(page, 2)).toBeVisible();
    await page.emulateMedia({ media: "screen" });
    await expect(page.getByRole("button", { name: "Print / save PDF" })).toBeVisible();

    // Home ends the finished phase.
    await page.getByRole("button", { name: "Back to home" }).click();
    await expect(page).toHaveURL(app.origin + "/");
    expect((await engine<{ state: { phase: string } }>(page, "exam.state")).state.phase).toBe("idle");
  });

  test("a short Reading test of three passages: by passage, the scaling remark, and nothing incorrect", async ({
    page,
    app,
  }, testInfo) => {
    await submitThreePassageReading(page, app);
    await openResults(page, app);
    await expect(page.getByText("Time expired and the test was submitted automatically.")).toBeVisible();
    await expect(scoreCards(page)).toHaveText(["Estimated Band9.0", "Raw score12 / 12", "Incorrect0"]);
    await expect(
      page.getByText(
        "This test has 12 questions rather than 40, so the raw score was scaled to 40 before converting to a band. Treat the band as indicative.",
      ),
    ).toBeVisible();
    await expect(page.getByRole("heading", { name: "By passage" })).toBeVisible();
    await expect(partRows(page)).toHaveText(["Passage 16/6", "Passage 24/4", "Passage 32/2"]);
    await expect(page.getByRole("heading", { name: "Replay the recordings" })).toHaveCount(0);

    await page.getByRole("button", { name: "Incorrect (0)" }).click();
    await expect(page.getByText("Nothing to show — every answer was correct.")).toBeVisible();
    await expect(reviewNumbers(page)).toHaveCount(0);
    await screenshot(page, testInfo, "results-reading-nothing-incorrect.png", true);
  });

  test("axe finds nothing serious on the results screen in any contrast scheme", async ({ page, app }, testInfo) => {
    await submitListening(page, app);
    await openResults(page, app);
    await expect(players(page).locator("audio")).toHaveCount(4);
    for (const contrast of ["bw", "wb", "yb"]) {
      await engine(page, "exam.setContrast", { contrast });
      await expect(page.locator("html")).toHaveAttribute("data-contrast", contrast);
      expect(await accessibilityFindings(page)).toEqual([]);
      await screenshot(page, testInfo, `results-${contrast}.png`, true);
    }
    await engine(page, "exam.setContrast", { contrast: "bw" });
  });

  test.describe("on a data folder of its own", () => {
    let serves: RunningServe[] = [];
    let folders: string[] = [];
    test.afterEach(async () => {
      for (const serve of serves.reverse()) await serve.stop();
      for (const folder of folders) await rm(folder, { recursive: true, force: true });
      serves = [];
      folders = [];
    });
    async function serve(data?: string): Promise<RunningServe> {
      const started = await startServe(data);
      serves.push(started);
      return started;
    }

    test("with no result, /results goes to the library", async ({ page }) => {
      const { app } = await serve();
      await page.goto(app.address);
      await expect(page.getByText("Opening local exam data…")).toBeHidden();
      await page.goto(app.origin + "/results");
      await expect(page).toHaveURL(app.origin + "/");
    });

    test("after a restart the stored last result shows again, with its recordings", async ({ browser }) => {
      // A folder the first run's stop leaves in place for the second.
      const data = await mkdtemp(join(tmpdir(), "tavrin-e2e-"));
      folders.push(data);
      const first = await serve(data);
      let context = await browser.newContext();
      let page = await context.newPage();
      await submitListening(page, first.app);
      await openResults(page, first.app);
      await expectListeningResults(page);
      await context.close();
      await first.stop();

      const restarted = await serve(data);
      context = await browser.newContext();
      page = await context.newPage();
      await page.goto(restarted.app.address);
      await openResults(page, restarted.app);
      await expect(page.getByText("Submitted early from the options menu.")).toBeVisible();
      await expectListeningResults(page);
      await expect(page.getByRole("button", { name: "Incorrect (3)" })).toBeVisible();
      await context.close();
    });
  });
});
