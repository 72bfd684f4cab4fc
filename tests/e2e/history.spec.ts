import type { Browser, Locator, Page } from "@playwright/test";
import { chromiumPath, withFakeMicrophone } from "./browserLaunch";
import { engineValue, expect, openStarted, startServe, test, waitForFreeLock, type RunningServe, type ServedApp } from "./fixtures";
import { engine, startSampleReading } from "./sampleReading";
import { accessibilityFindings, screenshot } from "./screenChecks";
import { makeSpeechWav } from "./speech";

// One data folder for the whole file: two attempts of the sample Reading
// test, a Writing test and a Speaking test are sat once, then read back by
// every test below. The fake microphone speaks for the Speaking test.
const speech = makeSpeechWav();
test.use({ launchOptions: { executablePath: chromiumPath, args: withFakeMicrophone(speech) } });

type Answers = Record<string, string | string[]>;

// The sample Reading key, every answer right: the two-answer question as one
// list under its first number.
const rightAnswers: Answers = {
  "1": "D",
  "2": "E",
  "3": "C",
  "4": "TRUE",
  "5": "FALSE",
  "6": "NOT GIVEN",
  "7": "tanker",
  "8": "Houston",
  "9": "deck",
  "10": "B",
  "11": ["A", "C"],
};

interface Sitting {
  result: string;
}

// Sits the sample Reading test with `changes` to the right answers (null
// leaves a question blank) and the marks given, and answers the score line
// the history should show for it.
async function sitReading(
  page: Page,
  app: ServedApp,
  changes: Record<string, string | null>,
  marks: (page: Page) => Promise<void> = async () => {},
): Promise<Sitting> {
  await startSampleReading(page, app);
  const answers: Answers = { ...rightAnswers };
  for (const [n, value] of Object.entries(changes)) {
    if (value === null) delete answers[n];
    else answers[n] = value;
  }
  for (const [n, value] of Object.entries(answers)) await engine(page, "exam.answer", { n: Number(n), value });
  await marks(page);
  const { state } = await engine<{ state: { report: { raw: number; total: number }; reportDisplay: { formattedBand: string } } }>(
    page,
    "exam.submit",
    { endedBy: "manual" },
  );
  await engine(page, "exam.reset");
  return { result: `${state.report.raw}/${state.report.total} · Estimated Band ${state.reportDisplay.formattedBand}` };
}

// Highlights "most of history, loading" (words 1–4) and notes "a ship was
// slow," (words 5–8) and "costly and dangerous" (8–10) in the passage, as
// the toolbar would, plus one general note left empty.
async function markPassage(page: Page): Promise<void> {
  await engine(page, "exam.addHighlightRange", { start: 1, end: 4 });
  for (const [start, end, text] of [
    [5, 8, "ships in port"],
    [8, 10, "three dangers"],
  ] as const) {
    const { id } = await engine<{ id: string }>(page, "exam.addNoteRange", { start, end });
    await engine(page, "exam.editNote", { id, text });
  }
  await engine(page, "exam.addNoteRange", { start: -1, end: -1 });
}

const demoWritingPaper = (page: Page) => page.evaluate(async () => (await (await fetch("/demo/metadata.json")).json()).sections.writing);

const longEssay = Array.from({ length: 160 }, (_, i) => `word${i + 1}`).join(" ");

// Writes 160 words for Task 1 and 5 for Task 2 over twelve minutes of the
// engine's clock, and submits through the screen's dialog.
async function sitWriting(page: Page, serve: RunningServe): Promise<void> {
  await openStarted(page, serve.app);
  await engineValue(serve.app, "work.startWriting", { paper: await demoWritingPaper(page), options: { mode: "practice" } });
  await page.goto(serve.app.origin + "/writing");
  await page.getByRole("textbox", { name: "Task 1 answer" }).fill(longEssay);
  await expect(page.locator(".word-count")).toHaveText("Words: 160");
  await page.getByRole("button", { name: "Task 2 · 0 words" }).click();
  await page.getByRole("textbox", { name: "Task 2 answer" }).fill("Cars should not be banned.");
  await expect(page.getByRole("button", { name: "Task 2 · 5 words" })).toBeVisible();
  await engineValue(serve.app, "test.advanceClock", { ms: 12 * 60_000 });
  await page.getByRole("button", { name: "Submit Writing" }).click();
  await page.getByRole("button", { name: "Save and submit" }).click();
  await expect(page.getByRole("heading", { name: "Writing saved" })).toBeVisible();
}

const speakingPaper = {
  title: "Speaking",
  part1: ["Do you live in a house or a flat?"],
  cueCard: "Describe a journey you remember well.",
  part3: ["Why do some people enjoy travelling?"],
};

const recordingLine = "● Recording — saving every 500 ms";

// Waits until the answer being recorded has stored `seconds` more of speech.
async function speakFor(page: Page, app: ServedApp, seconds: number): Promise<void> {
  const stored = async () => {
    const { state } = await engineValue<{ state: { session: { recordings: { duration: number }[] } } }>(app, "work.state");
    return state.session.recordings.reduce((sum, each) => sum + each.duration, 0);
  };
  await expect(page.getByText(recordingLine)).toBeVisible();
  const before = await stored();
  await expect.poll(stored, { timeout: 30_000 }).toBeGreaterThanOrEqual(before + seconds);
}

// Answers the first question twice (recorded, stopped, recorded again),
// writes preparation notes, and ends the test from the options menu.
async function sitSpeaking(page: Page, serve: RunningServe): Promise<void> {
  await openStarted(page, serve.app);
  await engineValue(serve.app, "work.startSpeaking", { paper: speakingPaper, options: { mode: "practice" } });
  await page.goto(serve.app.origin + "/speaking");
  await speakFor(page, serve.app, 1);
  await page.getByRole("button", { name: "Stop recording" }).click();
  await expect(page.getByText("Saved", { exact: true })).toBeVisible();
  await page.getByRole("button", { name: "Record again" }).click();
  await speakFor(page, serve.app, 1);
  await page.getByRole("button", { name: "Next question / part" }).click();
  await expect(page.getByRole("heading", { name: "Prepare for one minute" })).toBeVisible();
  await page.getByLabel("Preparation notes").fill("Coast by train\nwith my sister");
  await expect
    .poll(async () => (await engineValue<{ state: { session: { notes: string } } }>(serve.app, "work.state")).state.session.notes)
    .toBe("Coast by train\nwith my sister");
  await page.getByRole("button", { name: "Options" }).click();
  await page.getByRole("menuitem", { name: "Submit test" }).click();
  await page.getByRole("button", { name: "Save and finish" }).click();
  await expect(page.getByRole("heading", { name: "Speaking saved" })).toBeVisible();
}

interface Sat {
  serve: RunningServe;
  first: Sitting;
  second: Sitting;
}

// The older attempt: question 5 wrong, 7 blank, the passage marked. The
// newer one: 7 blank again, 8 and 9 wrong.
async function sitEverything(browser: Browser): Promise<Sat> {
  const serve = await startServe(undefined, ["--test-clock"]);
  const context = await browser.newContext({ permissions: ["microphone"] });
  const page = await context.newPage();
  const first = await sitReading(page, serve.app, { "5": "TRUE", "7": null }, markPassage);
  const second = await sitReading(page, serve.app, { "7": null, "8": "Dallas", "9": "hold" });
  await sitWriting(page, serve);
  await sitSpeaking(page, serve);
  await context.close();
  await waitForFreeLock(serve.app);
  return { serve, first, second };
}

const rowsOf = (page: Page) => page.locator("table tbody tr");
const cellTexts = (rows: Locator) => rows.evaluateAll((all) => all.map((row) => [...row.querySelectorAll("td")].map((cell) => cell.textContent)));
const reviewButton = (page: Page, row: number) => rowsOf(page).nth(row).getByRole("button", { name: "Review" });
const reviewedHeadings = (page: Page) => page.locator(".reviewed-question h3");

async function openScreen(page: Page, app: ServedApp, path: "/history" | "/mistakes", heading: string): Promise<void> {
  await page.goto(app.address);
  await expect(page.getByRole("navigation", { name: "Screens" })).toBeVisible();
  await page.getByRole("navigation", { name: "Screens" }).getByRole("link", { name: path === "/history" ? "History" : "Mistakes" }).click();
  await expect(page.getByRole("heading", { name: heading, level: 1 })).toBeVisible();
  await expect(page.getByRole("link", { name: path === "/history" ? "History" : "Mistakes" })).toHaveAttribute("aria-current", "page");
}

test.describe("history and the mistake notebook", () => {
  test.describe.configure({ mode: "serial" });
  test.use({ viewport: { width: 1280, height: 900 } });
  let sat: Sat;

  test.beforeAll(async ({ browser }) => {
    test.setTimeout(300_000);
    sat = await sitEverything(browser);
  });
  test.afterAll(async () => {
    await sat?.serve.stop();
  });
  // The next test's page may open only once this one has let the lock go.
  test.afterEach(async ({ page }) => {
    await page.goto("about:blank");
    await waitForFreeLock(sat.serve.app);
  });

  test("the history lists every submitted section newest first, and each review opens", async ({ page }, testInfo) => {
    const { app } = sat.serve;
    await openScreen(page, app, "/history", "Exam history");
    await expect(page.getByText("Saved on this Mac")).toBeVisible();
    await expect(page.getByText("Every submitted section is preserved. Full Mock results appear after Writing is submitted.")).toBeVisible();
    await expect(page.getByRole("columnheader")).toHaveText(["Test", "Date", "Section", "Result", "Review"]);
    await expect(rowsOf(page)).toHaveCount(4);
    const cells = await cellTexts(rowsOf(page));
    expect(cells.map(([test, , section, result, review]) => [test, section, result, review])).toEqual([
      ["Imported / Test 1", "Speaking", "2 recordings", "Review"],
      ["Imported / Test 1", "Writing", "160 / 5 words", "Review"],
      ["Imported / Test 1", "Reading", sat.second.result, "Review"],
      ["Imported / Test 1", "Reading", sat.first.result, "Review"],
    ]);
    // Each date is the stored one, in the page's local date and time.
    const stamps = await page.locator("tbody time").evaluateAll((times) =>
      times.map((time) => ({ at: Date.parse(time.getAttribute("datetime")!), shown: time.textContent })),
    );
    expect(stamps.map(({ at }) => at)).toEqual([...stamps.map(({ at }) => at)].sort((a, b) => b - a));
    const local = await page.evaluate(
      (times) => times.map((at) => new Date(at).toLocaleString(undefined, { dateStyle: "medium", timeStyle: "short" })),
      stamps.map(({ at }) => at),
    );
    expect(stamps.map(({ shown }) => shown)).toEqual(local);
    await expect(page.getByText("No submitted exams yet.", { exact: false })).toHaveCount(0);
    await screenshot(page, testInfo, "history-list.png", true);

    // The older Reading attempt: its wrong answers, then all of them.
    await reviewButton(page, 3).click();
    await expect(page.getByRole("heading", { name: "Reading review" })).toBeFocused();
    await expect(page.getByText(`${sat.first.result} (scaled from a short practice test; not a full-test estimate)`)).toBeVisible();
    const wrongOnly = page.getByRole("checkbox", { name: "Wrong answers only" });
    await expect(wrongOnly).toBeChecked();
    await expect(reviewedHeadings(page)).toHaveText(["✕ Question 5 · Part 1 · True / False / Not Given", "✕ Question 7 · Part 1 · Note completion"]);
    const five = page.locator(".reviewed-question").first();
    await expect(five).toContainText("The Ideal X had been designed from the start to carry containers.");
    await expect(five).toContainText("Your answer: TRUE");
    await expect(five).toContainText("Correct answer: FALSE");
    const seven = page.locator(".reviewed-question").nth(1);
    await expect(seven).toContainText("Complete the blank in the original question below.");
    await expect(seven.locator("strong")).toHaveText(["(Blank)", "tanker"]);
    await expect(page.getByRole("heading", { name: "Saved notes" })).toBeVisible();
    // In the order the engine keeps them.
    await expect(page.locator(".objective-review-notes p")).toHaveText([
      "Passage 1: (Empty note)",
      "Passage 1: ships in port",
      "Passage 1: three dangers",
    ]);
    await expect(page.getByText("1 highlight range saved with this exam.")).toBeVisible();

    // The passage as it was left: highlights in their colours, each noted
    // word with its first note as tooltip, the blanks between words bare.
    await five.getByText("View passage and original question").click();
    const replay = five.locator(".passage-replay");
    await expect(replay.getByRole("heading", { name: "Thinking Inside the Box" })).toBeVisible();
    const word = (n: number) => replay.locator(`[data-word="${n}"]`);
    for (const n of [1, 2, 3, 4]) await expect(word(n)).toHaveClass("highlight");
    for (const n of [0, 5]) await expect(word(n)).not.toHaveClass("highlight");
    const colours = await word(1).evaluate((element) => [getComputedStyle(element).backgroundColor, getComputedStyle(element).color]);
    expect(colours).toEqual(["rgb(255, 230, 0)", "rgb(26, 26, 26)"]);
    for (const [n, title] of [
      [5, "ships in port"],
      [8, "ships in port"],
      [9, "three dangers"],
      [10, "three dangers"],
    ] as const)
      await expect(word(n)).toHaveAttribute("title", title);
    for (const n of [4, 11]) await expect(word(n)).not.toHaveAttribute("title");
    expect(await replay.locator("span:not([data-word])").count()).toBe(0);
    await expect(replay.locator("p").first()).toHaveText(/^A For most of history, loading a ship/);
    await expect(five.locator(".group-review")).toContainText("5. The Ideal X had been designed from the start to carry containers.");
    await word(9).hover();
    await screenshot(page, testInfo, "history-reading-review.png", true);

    await wrongOnly.uncheck();
    await expect(reviewedHeadings(page)).toHaveCount(12);
    await expect(reviewedHeadings(page).first()).toHaveText("✓ Question 1 · Part 1 · Matching information");
    await expect(reviewedHeadings(page).last()).toHaveText("✓ Question 12 · Part 1 · Multiple choice (several answers)");
    await expect(page.locator(".reviewed-question").last()).toContainText("Which TWO problems of traditional cargo handling are mentioned in paragraph A?");
    await wrongOnly.check();
    await expect(reviewedHeadings(page)).toHaveCount(2);

    // The newer attempt has its own answers and no marks.
    await reviewButton(page, 2).click();
    await expect(page.getByRole("heading", { name: "Reading review" })).toBeFocused();
    await expect(reviewedHeadings(page)).toHaveText([
      "✕ Question 7 · Part 1 · Note completion",
      "✕ Question 8 · Part 1 · Note completion",
      "✕ Question 9 · Part 1 · Note completion",
    ]);
    await expect(page.getByText("0 highlight ranges saved with this exam.")).toBeVisible();
    await expect(page.getByRole("heading", { name: "Saved notes" })).toHaveCount(0);

    // Writing: the engine's counts against the fixed minimums, the time used, the exports.
    await reviewButton(page, 1).click();
    await expect(page.getByRole("heading", { name: "Writing review" })).toBeFocused();
    await expect(page.getByText("Time used: 12 minutes. No Borvan band assigned.")).toBeVisible();
    await expect(page.getByRole("heading", { name: "Task 1 · 160 words · Minimum reached" })).toBeVisible();
    await expect(page.getByRole("heading", { name: "Task 2 · 5 words · Below recommended length" })).toBeVisible();
    await expect(page.getByText(longEssay)).toBeVisible();
    await expect(page.getByText("Cars should not be banned.")).toBeVisible();
    const downloading = page.waitForEvent("download");
    await page.getByRole("button", { name: "Export Markdown" }).click();
    expect((await downloading).suggestedFilename()).toMatch(/\.md$/);
    await screenshot(page, testInfo, "history-writing-review.png", true);

    // Speaking: the notes with their line break, each recording playable.
    await reviewButton(page, 0).click();
    await expect(page.getByRole("heading", { name: "Speaking review" })).toBeFocused();
    await expect(page.getByText("No Borvan band assigned. These are your original recordings.")).toBeVisible();
    await expect(page.locator(".speaking-review .notice")).toHaveText("Preparation notes: Coast by train\nwith my sister");
    await expect(page.locator(".speaking-review h3")).toHaveText([speakingPaper.part1[0], speakingPaper.part1[0]]);
    const players = page.locator(".speaking-review audio");
    await expect(players).toHaveCount(2);
    await expect(players.first()).toHaveAttribute("src", /^blob:/);
    await players.first().evaluate((audio: HTMLAudioElement) => audio.play());
    await expect.poll(() => players.first().evaluate((audio: HTMLAudioElement) => audio.currentTime)).toBeGreaterThan(0);
    expect(await players.first().evaluate((audio: HTMLAudioElement) => audio.error)).toBeNull();
    await screenshot(page, testInfo, "history-speaking-review.png", true);

    await page.getByRole("button", { name: "Close review" }).click();
    await expect(page.locator(".entry-review")).toHaveCount(0);
  });

  test("the mistake notebook counts the attempts, filters them and reviews one", async ({ page }, testInfo) => {
    const { app } = sat.serve;
    await openScreen(page, app, "/mistakes", "Mistake notebook");
    await expect(page.getByText("Listening & Reading")).toBeVisible();
    await expect(page.getByText("Errors are counted across submitted attempts. Filter by book, test and question type.")).toBeVisible();
    await expect(page.getByRole("heading", { name: "Question types with the highest error rate" })).toBeVisible();
    await expect(page.locator(".error-rates li")).toHaveText([
      "Note completion: 67% (4/6)",
      "True / False / Not Given: 17% (1/6)",
      "Matching information: 0% (0/6)",
      "Multiple choice: 0% (0/2)",
      "Multiple choice (several answers): 0% (0/4)",
    ]);
    await expect(page.getByRole("columnheader")).toHaveText([
      "Test / Question",
      "Type",
      "Last incorrect answer",
      "Correct answer",
      "Errors / attempts",
      "Review",
    ]);
    const all = [
      ["Imported / 1 · reading Q7", "Note completion", "(Blank)", "tanker", "2 / 2", "Review"],
      ["Imported / 1 · reading Q5", "True / False / Not Given", "TRUE", "FALSE", "1 / 2", "Review"],
      ["Imported / 1 · reading Q8", "Note completion", "Dallas", "Houston", "1 / 2", "Review"],
      ["Imported / 1 · reading Q9", "Note completion", "hold", "deck", "1 / 2", "Review"],
    ];
    await expect(rowsOf(page)).toHaveCount(4);
    expect(await cellTexts(rowsOf(page))).toEqual(all);

    const filter = (name: string) => page.getByRole("combobox", { name });
    for (const [name, options] of [
      ["Book", ["All", "Imported"]],
      ["Test", ["All", "1"]],
      ["Question type", ["All", "Note completion", "True / False / Not Given"]],
    ] as const) {
      await expect(filter(name).locator("option")).toHaveText([...options]);
      await expect(filter(name)).toHaveValue("all");
    }
    await filter("Question type").selectOption({ label: "True / False / Not Given" });
    await expect(rowsOf(page)).toHaveCount(1);
    expect(await cellTexts(rowsOf(page))).toEqual([all[1]]);
    await expect(filter("Book").locator("option")).toHaveText(["All", "Imported"]);
    await filter("Question type").selectOption({ label: "All" });
    await expect(rowsOf(page)).toHaveCount(4);

    // Question 7 was left blank in both attempts: hidden on request, with
    // the type filter still applying.
    const hideBlank = page.getByRole("checkbox", { name: "Hide blank answers" });
    await expect(hideBlank).not.toBeChecked();
    await hideBlank.check();
    await expect(rowsOf(page)).toHaveCount(3);
    expect(await cellTexts(rowsOf(page))).toEqual(all.slice(1));
    await filter("Question type").selectOption({ label: "Note completion" });
    expect(await cellTexts(rowsOf(page))).toEqual([all[2], all[3]]);
    await filter("Question type").selectOption({ label: "All" });
    await hideBlank.uncheck();
    await expect(rowsOf(page)).toHaveCount(4);
    await screenshot(page, testInfo, "mistakes.png", true);

    // Question 5 went wrong in the older attempt: its review is that one.
    await reviewButton(page, 1).click();
    await expect(page.getByRole("heading", { name: "Exam review" })).toBeFocused();
    await expect(reviewedHeadings(page)).toHaveText(["✕ Question 5 · Part 1 · True / False / Not Given", "✕ Question 7 · Part 1 · Note completion"]);
    await expect(page.getByText("1 highlight range saved with this exam.")).toBeVisible();
    await screenshot(page, testInfo, "mistakes-review.png", true);
    await page.getByRole("button", { name: "Close", exact: true }).click();
    await expect(page.getByRole("heading", { name: "Exam review" })).toHaveCount(0);
  });

  test("axe finds nothing serious on either screen in any contrast scheme", async ({ page }, testInfo) => {
    const { app } = sat.serve;
    for (const [path, heading] of [
      ["/history", "Exam history"],
      ["/mistakes", "Mistake notebook"],
    ] as const) {
      await openScreen(page, app, path, heading);
      await reviewButton(page, path === "/history" ? 3 : 1).click();
      await page.locator(".reviewed-question").first().getByText("View passage and original question").click();
      await expect(page.locator(".passage-replay")).toBeVisible();
      for (const contrast of ["wb", "yb", "bw"]) {
        await engineValue(app, "exam.setContrast", { contrast });
        await expect(page.locator("html")).toHaveAttribute("data-contrast", contrast);
        expect(await accessibilityFindings(page)).toEqual([]);
        await screenshot(page, testInfo, `${path.slice(1)}-${contrast}.png`, true);
      }
    }
  });
});

test.describe("a damaged history record", () => {
  test("shows its message on both screens, and stays stored", async ({ page }, testInfo) => {
    const serve = await startServe();
    try {
      const { app } = serve;
      await openScreen(page, app, "/history", "Exam history");
      await expect(page.getByText("No submitted exams yet. Start a test from Library; completed work will appear here.")).toBeVisible();
      await expect(page.getByRole("columnheader")).toHaveCount(5);
      await expect(rowsOf(page)).toHaveCount(0);
      await openScreen(page, app, "/mistakes", "Mistake notebook");
      await expect(page.getByText("No recorded errors match these filters.")).toBeVisible();
      await expect(rowsOf(page)).toHaveCount(0);

      const broken = { id: "broken" };
      await engineValue(app, "putRecord", { key: "history:broken", value: broken });
      const message = "Stored history is invalid. Your data has been kept; restore a backup before continuing.";
      for (const [path, heading] of [
        ["/history", "Exam history"],
        ["/mistakes", "Mistake notebook"],
      ] as const) {
        await openScreen(page, app, path, heading);
        await expect(page.getByRole("alert")).toHaveText(`Error: ${message}`);
        await expect(rowsOf(page)).toHaveCount(0);
        await screenshot(page, testInfo, `${path.slice(1)}-damaged.png`, true);
      }
      expect(await engineValue(app, "getRecord", { key: "history:broken" })).toEqual(broken);
    } finally {
      await page.goto("about:blank");
      await serve.stop();
    }
  });
});
