import type { Locator, Page } from "@playwright/test";
import { accessibilityFindings, chooseOption, screenshot } from "./screenChecks";
import { expect, test } from "./fixtures";
import { engine, openTestScreen, startSampleReading } from "./sampleReading";

interface StoredNote {
  start: number;
  end: number;
  text: string;
}

interface StoredState {
  phase: string;
  endedBy: string | null;
  splitRatio: number;
  session: {
    responses: Record<string, string | string[]>;
    flagged: number[];
    highlights: { start: number; end: number }[];
    notes: StoredNote[];
    endsAt: number;
  } | null;
  report: { raw: number; total: number; questions: { n: number; correct: boolean }[] } | null;
}

const storedNoteTexts = (page: Page) =>
  storedState(page).then((state) => state.session?.notes.map((note) => note.text) ?? []);

const storedState = (page: Page) => engine<{ state: StoredState }>(page, "exam.state").then(({ state }) => state);

// A drag from inside one word to inside another, as a reader selects. Not
// from a word's exact middle: a press that lands on the boundary between two
// letters of a short word sometimes starts no selection in Chromium.
async function dragAcross(page: Page, from: Locator, to: Locator): Promise<void> {
  const start = (await from.boundingBox())!;
  const end = (await to.boundingBox())!;
  await page.mouse.move(start.x + start.width * 0.3, start.y + start.height / 2);
  await page.mouse.down();
  await page.mouse.move(end.x + end.width / 2, end.y + end.height / 2, { steps: 8 });
  await page.mouse.up();
}

const navQuestion = (page: Page, label: string) => page.getByRole("button", { name: label, exact: true });
const currentStep = (page: Page) => page.locator('.question-nav [aria-current="step"]');

test.describe("sitting the sample Reading paper", () => {
  test.use({ viewport: { width: 1280, height: 800 } });

  test("a candidate answers, flags, annotates, adjusts the screen and submits through the dialog", async ({
    page,
    app,
  }, testInfo) => {
    test.setTimeout(180_000);
    await startSampleReading(page, app);
    await openTestScreen(page, app);

    // The header, in one row.
    const header = page.locator("header.test-header");
    await expect(header.locator(".brand-mark")).toHaveText("Borvan");
    const timer = page.getByRole("timer");
    await expect(timer).toHaveAttribute("title", "Time remaining");
    await expect(timer).toHaveText(/^Time remaining(15:00|14:5\d)$/);
    await expect(timer).toHaveAttribute("aria-live", "off");
    await expect(header.getByRole("button", { name: "New note" })).toHaveAttribute("title", "Create a general note");
    await expect(header.getByRole("button", { name: /^Notes/ })).toHaveCount(0);
    await expect(header.getByRole("button", { name: "Pause" })).toBeVisible();
    await expect(header.getByRole("button", { name: "Answers" })).toBeVisible();
    const navigator = page.getByRole("navigation", { name: "Question navigation" });
    await expect(navigator.getByRole("button", { name: "Passage 1" })).toBeVisible();
    await expect(navigator.getByRole("button", { name: "Previous passage" })).toBeDisabled();
    await expect(navigator.getByRole("button", { name: "Next passage" })).toBeDisabled();
    await expect(currentStep(page)).toHaveText("1");
    // The layout fills the window: the page itself never scrolls.
    expect(await page.evaluate(() => document.documentElement.scrollHeight <= window.innerHeight)).toBe(true);
    expect(await accessibilityFindings(page)).toEqual([]);
    await screenshot(page, testInfo, "test-screen-bw.png");

    // Leaving full screen is reported and undone from the bar.
    await page.evaluate(() => (document.fullscreenElement !== null ? document.exitFullscreen() : undefined));
    const fullscreenBar = page.getByText("You have left fullscreen. The timer is still running.");
    await expect(fullscreenBar).toBeVisible();
    await page.getByRole("button", { name: "Return to fullscreen" }).click();
    await expect(fullscreenBar).toBeHidden();

    // An early look at the submit dialog: nothing answered yet.
    await page.getByRole("button", { name: "Options" }).click();
    await page.getByRole("menuitem", { name: "Submit test" }).click();
    const dialog = page.getByRole("dialog", { name: "Submit test" });
    await expect(dialog).toContainText("You have 12 unanswered questions. They will be marked incorrect.");
    await expect(dialog).toContainText(
      "Your answers will be saved. A full mock continues to the next section; scores are revealed only after Writing.",
    );
    await dialog.getByRole("button", { name: "Keep working" }).click();
    await expect(dialog).toBeHidden();

    await page.getByRole("button", { name: "Options" }).click();
    await page.getByRole("menuitem", { name: "Test Instructions" }).click();
    const instructions = page.getByRole("dialog", { name: "Test Instructions" });
    await expect(instructions).toContainText("A short Reading test: one passage and 12 questions. You have 15 minutes.");
    await instructions.getByRole("button", { name: "Close" }).click();
    await expect(instructions).toBeHidden();

    // Every question type.
    await page.getByLabel("Answer for question 1", { exact: true }).selectOption("D");
    await page.getByLabel("Answer for question 2", { exact: true }).selectOption("E");
    await page.getByLabel("Answer for question 3", { exact: true }).selectOption("A");
    await expect(navQuestion(page, "Go to question 3, answered")).toBeVisible();
    await page.locator("#q-4").getByRole("radio", { name: "TRUE" }).click();
    await page.locator("#q-5").getByRole("radio", { name: "FALSE" }).click();
    await page.locator("#q-6").getByRole("radio", { name: "NOT GIVEN" }).click();
    await expect(navQuestion(page, "Go to question 6, answered")).toBeVisible();

    // Focus on a choice makes its question current; Alt+F flags it there.
    await expect(currentStep(page)).toHaveText("6");
    await page.keyboard.press("Alt+KeyF");
    await expect(navQuestion(page, "Go to question 6, answered, flagged")).toBeVisible();
    await page.keyboard.press("Alt+KeyF");
    await expect(navQuestion(page, "Go to question 6, answered")).toBeVisible();

    const gap7 = page.getByLabel("Answer for question 7", { exact: true });
    await gap7.fill("tanker");
    await expect(currentStep(page)).toHaveText("7");
    // In a text field the keys belong to the field.
    await page.keyboard.press("Alt+KeyF");
    await page.getByLabel("Answer for question 8", { exact: true }).fill("Houston");
    await expect(navQuestion(page, "Go to question 8, answered")).toBeVisible();
    await expect(navQuestion(page, "Go to question 7, answered")).toBeVisible();
    await expect(gap7).toHaveValue("tanker");

    await page.getByRole("radio", { name: /how important containers were/ }).click();
    // Boxes ticked in quick succession, each before the engine has shown
    // the one before back: every letter counts, and so does the limit.
    const stolen = page.getByRole("checkbox", { name: /Goods were frequently stolen/ });
    const inPort = page.getByRole("checkbox", { name: /Ships spent a long time in port/ });
    const cranes = page.getByRole("checkbox", { name: /Cranes often broke down/ });
    await stolen.click();
    await inPort.click();
    await cranes.click();
    await expect(page.getByText("2 of 2 chosen — deselect one to change your answer.")).toBeVisible();
    await expect(cranes).not.toBeChecked();
    await expect(navQuestion(page, "Go to question 11, answered")).toBeVisible();
    await expect(navQuestion(page, "Go to question 12, answered")).toBeVisible();
    // One letter of the two asked for answers neither question.
    await stolen.click();
    await expect(page.getByText("Choose 1 more.")).toBeVisible();
    await expect(navQuestion(page, "Go to question 11, not answered")).toBeVisible();
    await expect(navQuestion(page, "Go to question 12, not answered")).toBeVisible();
    await stolen.click();
    await expect(navQuestion(page, "Go to question 11, answered")).toBeVisible();
    await expect.poll(async () => (await storedState(page)).session?.responses["11"]).toEqual(["A", "C"]);

    await page.getByRole("button", { name: "Flag question 5", exact: true }).click();
    await expect(navQuestion(page, "Go to question 5, answered, flagged")).toHaveAttribute(
      "title",
      "Question 5 — answered — flagged",
    );

    // The navigator and the step shortcuts.
    await navQuestion(page, "Go to question 1, answered").click();
    await expect(currentStep(page)).toHaveText("1");
    await page.keyboard.press("Alt+KeyN");
    await expect(currentStep(page)).toHaveText("2");
    await page.keyboard.press("Alt+KeyP");
    await expect(currentStep(page)).toHaveText("1");
    await page.keyboard.press("Alt+KeyP");
    await page.keyboard.press("Alt+KeyN");
    await expect(currentStep(page)).toHaveText("2");
    await navQuestion(page, "Go to question 12, answered").click();
    await expect(currentStep(page)).toHaveText("12");
    await page.keyboard.press("Alt+KeyN");
    await expect(currentStep(page)).toHaveText("12");
    await page.keyboard.press("Alt+KeyP");
    await expect(currentStep(page)).toHaveText("11");
    // Question 7 is answered only in its gap, which stands for it.
    await navQuestion(page, "Go to question 7, answered").click();
    await expect(page.locator("#q-7").getByLabel("Answer for question 7", { exact: true })).toBeInViewport();

    await page.getByRole("button", { name: "Options" }).click();
    await page.getByRole("menuitem", { name: "Submit test" }).click();
    await expect(dialog).toContainText("You have 1 unanswered question. They will be marked incorrect.");
    await page.keyboard.press("Escape");
    await expect(dialog).toBeHidden();

    // A highlight across words of the passage, and a note on others.
    const word = (n: number) => page.locator(`.passage [data-word="${n}"]`);
    await dragAcross(page, word(1), word(4));
    await page.getByRole("toolbar").getByRole("button", { name: "Highlight" }).click();
    await expect(word(2)).toHaveClass(/highlight/);
    await dragAcross(page, word(10), word(12));
    await page.getByRole("toolbar").getByRole("button", { name: "Note" }).click();
    const noteText = page.getByPlaceholder("Write your notes here. They save automatically.");
    await expect(noteText).toBeFocused();
    await page.keyboard.type("ships in port");
    await expect(header.getByRole("button", { name: "Notes (1)" })).toHaveAttribute("title", "Show notes");

    // Typed straight after asking for a new note, before the engine has
    // made it, and the notes switched while the keystrokes are being saved:
    // each note shows the newest text typed into it, and typing goes on
    // from there.
    await header.getByRole("button", { name: "New note" }).click();
    await page.keyboard.type("check paragraph C");
    await expect(noteText).toHaveValue("check paragraph C");
    // The general note comes first; the passage note is the second.
    const notesPanel = page.getByRole("complementary", { name: "Notes" });
    await notesPanel.getByRole("button", { name: "2", exact: true }).click();
    await expect(noteText).toHaveValue("ships in port");
    await notesPanel.getByRole("button", { name: "1", exact: true }).click();
    await expect(noteText).toHaveValue("check paragraph C");
    await expect(noteText).toBeFocused();
    await page.keyboard.type(" and D");
    await notesPanel.getByRole("button", { name: "2", exact: true }).click();
    await expect(noteText).toHaveValue("ships in port");
    await noteText.fill("ships waited in port");
    await expect(header.getByRole("button", { name: "Notes (2)" })).toBeVisible();
    await page.getByRole("button", { name: "Hide notes" }).click();
    await expect(noteText).toBeHidden();
    await header.getByRole("button", { name: "Notes (2)" }).click();
    await expect(noteText).toHaveValue("check paragraph C and D");
    await expect.poll(() => storedNoteTexts(page)).toEqual(["check paragraph C and D", "ships waited in port"]);

    // The practice tools.
    await header.getByRole("button", { name: "Answers" }).click();
    const answersBar = page.getByRole("region", { name: "Answers" });
    await expect(answersBar.getByRole("listitem")).toHaveText([
      "1: D",
      "2: E",
      "3: C",
      "4: TRUE",
      "5: FALSE",
      "6: NOT GIVEN",
      "7: tanker",
      "8: Houston",
      "9: deck",
      "10: B",
      "11: A",
      "12: C",
    ]);
    expect(await accessibilityFindings(page)).toEqual([]);
    await screenshot(page, testInfo, "test-screen-bw-notes-answers.png");
    await header.getByRole("button", { name: "Answers" }).click();
    await expect(answersBar).toBeHidden();

    await header.getByRole("button", { name: "Pause" }).click();
    await expect(page.getByText("Practice paused.")).toBeVisible();
    await expect(timer).toHaveText("Time remainingPaused");
    await expect(page.getByRole("heading", { name: "Thinking Inside the Box" })).toBeHidden();
    await screenshot(page, testInfo, "test-screen-paused.png");
    await page.locator(".pause-cover").getByRole("button", { name: "Resume" }).click();
    await expect(page.getByRole("heading", { name: "Thinking Inside the Box" })).toBeVisible();
    await expect(header.getByRole("button", { name: "Pause" })).toBeVisible();

    // The split: dragged past both edges, then nudged with the keyboard.
    const separator = page.getByRole("separator", { name: "Resize passage and questions" });
    await expect(separator).toHaveAttribute("aria-orientation", "vertical");
    const box = (await separator.boundingBox())!;
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.down();
    await page.mouse.move(1, box.y + 40, { steps: 5 });
    await expect(page.locator("html")).toHaveClass(/split-dragging/);
    await expect(separator).toHaveAttribute("aria-valuenow", "20");
    await page.mouse.move(1279, box.y + 40, { steps: 5 });
    await expect(separator).toHaveAttribute("aria-valuenow", "80");
    await page.mouse.up();
    await expect(page.locator("html")).not.toHaveClass(/split-dragging/);
    await expect.poll(async () => (await storedState(page)).splitRatio).toBe(0.8);
    await separator.focus();
    await page.keyboard.press("ArrowLeft");
    await expect(separator).toHaveAttribute("aria-valuenow", "78");
    await expect.poll(async () => (await storedState(page)).splitRatio).toBe(0.78);

    // The three schemes, each checked and looked at.
    await chooseOption(page, "Contrast", "Yellow on black");
    await expect(page.locator("html")).toHaveAttribute("data-contrast", "yb");
    expect(await accessibilityFindings(page)).toEqual([]);
    await screenshot(page, testInfo, "test-screen-yb.png");
    await chooseOption(page, "Contrast", "White on black");
    await expect(page.locator("html")).toHaveAttribute("data-contrast", "wb");
    await chooseOption(page, "Text Size", "Large");
    await expect(page.locator("html")).toHaveAttribute("data-textsize", "xlarge");
    expect(await accessibilityFindings(page)).toEqual([]);
    await screenshot(page, testInfo, "test-screen-wb-large.png");
    expect(await page.evaluate(() => document.documentElement.scrollHeight <= window.innerHeight)).toBe(true);

    // The last answer, then the submission.
    await page.getByLabel("Answer for question 9", { exact: true }).fill("deck");
    await expect(navQuestion(page, "Go to question 9, answered")).toBeVisible();
    await page.getByRole("button", { name: "Options" }).click();
    await page.getByRole("menuitem", { name: "Submit test" }).click();
    await expect(dialog).toContainText("All questions are answered.");
    await dialog.getByRole("button", { name: "Submit now" }).click();
    await expect(page).toHaveURL(app.origin + "/results");
    await expect(page.getByRole("heading", { name: "Results" })).toBeVisible();

    const state = await storedState(page);
    expect(state.phase).toBe("finished");
    expect(state.endedBy).toBe("manual");
    expect(state.session?.responses).toEqual({
      "1": "D",
      "2": "E",
      "3": "A",
      "4": "TRUE",
      "5": "FALSE",
      "6": "NOT GIVEN",
      "7": "tanker",
      "8": "Houston",
      "9": "deck",
      "10": "B",
      "11": ["A", "C"],
    });
    expect(state.session?.flagged).toEqual([5]);
    expect(state.session?.highlights.map(({ start, end }) => ({ start, end }))).toEqual([{ start: 1, end: 4 }]);
    expect(state.session?.notes.map(({ start, end, text }) => ({ start, end, text }))).toEqual([
      { start: -1, end: -1, text: "check paragraph C and D" },
      { start: 10, end: 12, text: "ships waited in port" },
    ]);
    expect(state.report).toMatchObject({ raw: 11, total: 12 });
    expect(state.report?.questions.filter((row) => !row.correct).map((row) => row.n)).toEqual([3]);
  });

  test("a session whose time ran out while the screen was closed is submitted as soon as the screen opens", async ({
    page,
    app,
  }, testInfo) => {
    test.setTimeout(150_000);
    // Long enough that a slow start of the screen on a busy machine still
    // finds time left, short enough to be wholly the final minute.
    await startSampleReading(page, app, { durationSeconds: 30 });
    await openTestScreen(page, app);

    // The whole of a thirty-second paper is its final minute.
    const header = page.locator("header.test-header");
    await expect(header).toHaveClass(/warning/);
    const timer = page.getByRole("timer");
    await expect(timer).toHaveText(/^1 minute left00:([0-2]\d|30)$/);
    // The clock itself stays quiet; the final minute is said at once by the
    // announcement beside it.
    await expect(timer).toHaveAttribute("aria-live", "off");
    await expect(page.locator('[aria-live="assertive"]').filter({ hasText: /^1 minute left 00:([0-2]\d|30)$/ })).toHaveCount(1);
    await screenshot(page, testInfo, "test-screen-final-minute.png");

    // Away from the screen, the time runs out unseen.
    await page.goto(app.origin + "/");
    const { session } = await storedState(page);
    await expect
      .poll(async () => (await engine<number>(page, "clockNow")) > session!.endsAt, { timeout: 60_000 })
      .toBe(true);
    expect((await storedState(page)).phase).toBe("running");

    await page.goto(app.origin + "/test");
    await expect(page).toHaveURL(app.origin + "/results");
    await expect(page.getByRole("dialog")).toHaveCount(0);
    const state = await storedState(page);
    expect(state.phase).toBe("finished");
    expect(state.endedBy).toBe("time");
    expect(state.report).toMatchObject({ raw: 0, total: 12 });
  });

  test("a second part without a passage: navigation across parts, dimmed buttons, the single column", async ({
    page,
    app,
  }) => {
    // Questions 1–6 stay with the passage; 7–12 make a part of their own.
    await startSampleReading(page, app, { splitGroupsAt: 2 });
    await openTestScreen(page, app);
    const navigator = page.getByRole("navigation", { name: "Question navigation" });
    await expect(navigator.getByRole("button", { name: "Previous passage" })).toBeDisabled();
    await expect(navigator.getByRole("button", { name: "Passage 2" })).toBeVisible();
    await expect(navQuestion(page, "Go to question 6, not answered")).toHaveCSS("opacity", "1");
    await expect(navQuestion(page, "Go to question 7, not answered")).toHaveCSS("opacity", "0.55");

    // Going to a question of the other part shows that part, in one column.
    await navQuestion(page, "Go to question 8, not answered").click();
    await expect(page.getByText("READING · Part 2", { exact: true })).toBeVisible();
    await expect(currentStep(page)).toHaveText("8");
    await expect(page.getByLabel("Answer for question 8", { exact: true })).toBeInViewport();
    await expect(page.getByRole("separator")).toHaveCount(0);
    await expect(page.getByRole("heading", { name: "Thinking Inside the Box" })).toHaveCount(0);
    await expect(navigator.getByRole("button", { name: "Next passage" })).toBeDisabled();
    await expect(navQuestion(page, "Go to question 6, not answered")).toHaveCSS("opacity", "0.55");
    expect(await accessibilityFindings(page)).toEqual([]);

    // Alt+P from the first question of part 2 reaches the last of part 1.
    await navQuestion(page, "Go to question 7, not answered").click();
    await expect(currentStep(page)).toHaveText("7");
    await page.keyboard.press("Alt+KeyP");
    await expect(page.getByText("READING · Part 1", { exact: true })).toBeVisible();
    await expect(currentStep(page)).toHaveText("6");
    await expect(page.locator("#q-6")).toBeInViewport();
    await expect(page.getByRole("separator", { name: "Resize passage and questions" })).toBeVisible();

    await navigator.getByRole("button", { name: "Next passage" }).click();
    await expect(page.getByText("READING · Part 2", { exact: true })).toBeVisible();
    await navigator.getByRole("button", { name: "Passage 1" }).click();
    await expect(page.getByText("READING · Part 1", { exact: true })).toBeVisible();
  });

  test("the screen shows only a running test: a finished one goes to the results, none to the library", async ({
    page,
    app,
  }) => {
    await startSampleReading(page, app);
    await engine(page, "exam.submit", { endedBy: "manual" });
    await page.goto(app.origin + "/test");
    await expect(page).toHaveURL(app.origin + "/results");

    // The results screen follows the engine: a reset made elsewhere sends it
    // home by itself. Only then is /test opened, so that navigation does not
    // cut across its own.
    await engine(page, "exam.reset");
    await expect(page).toHaveURL(app.origin + "/");
    await page.goto(app.origin + "/test");
    await expect(page).toHaveURL(app.origin + "/");
  });
});
