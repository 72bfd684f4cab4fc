import type { Locator, Page } from "@playwright/test";
import { demoListening, startListening } from "./demoListening";
import { expect, test } from "./fixtures";
import { engine, openTestScreen, startSampleReading } from "./sampleReading";
import { accessibilityFindings, screenshot } from "./screenChecks";

// Whole tests sat with the keyboard alone: after the page is opened nothing
// here touches the mouse, and nothing is filled in or clicked; every answer,
// mark and choice is made with page.keyboard, and what is checked at the end
// is what the engine stored.

interface StoredRange {
  start: number;
  end: number;
  text?: string;
}

interface StoredState {
  phase: string;
  endedBy: string | null;
  session: {
    responses: Record<string, string | string[]>;
    flagged: number[];
    highlights: StoredRange[];
    notes: StoredRange[];
  } | null;
  report: { raw: number; total: number } | null;
}

const storedState = (page: Page) => engine<{ state: StoredState }>(page, "exam.state").then(({ state }) => state);
const ranges = (list: readonly StoredRange[] | undefined) => (list ?? []).map(({ start, end }) => ({ start, end }));

const holdsFocus = (target: Locator) => target.evaluate((element) => element === document.activeElement);

// Presses Tab (or Shift+Tab) until the target has the keyboard, as a
// candidate does, within a bound that a missing stop would exceed.
async function tabTo(page: Page, target: Locator, backwards = false): Promise<void> {
  for (let presses = 0; presses < 250; presses++) {
    if (await holdsFocus(target)) return;
    await page.keyboard.press(backwards ? "Shift+Tab" : "Tab");
  }
  throw new Error(`Tab never reached ${target}`);
}

async function press(page: Page, key: string, times: number): Promise<void> {
  for (let i = 0; i < times; i++) await page.keyboard.press(key);
}

// Shift held over `words` presses of the right arrow, then let go: the
// first press selects the word the caret is on, each one after adds one.
async function selectRight(page: Page, words: number): Promise<void> {
  await page.keyboard.down("Shift");
  await press(page, "ArrowRight", words);
  await page.keyboard.up("Shift");
}

const toolbarButton = (page: Page, name: string) => page.getByRole("toolbar").getByRole("button", { name, exact: true });
const answerField = (page: Page, n: number) => page.getByLabel(`Answer for question ${n}`, { exact: true });
const noteText = (page: Page) => page.getByPlaceholder("Write your notes here. They save automatically.");
const caretWord = (page: Page) => page.locator(".word-caret");

// Options → Submit test → Submit now, from wherever the keyboard is.
async function submitByKeyboard(page: Page): Promise<void> {
  const options = page.getByRole("button", { name: "Options" });
  await tabTo(page, options);
  await page.keyboard.press("Enter");
  await expect(page.getByRole("menuitem", { name: "Contrast" })).toBeFocused();
  await page.keyboard.press("End");
  await expect(page.getByRole("menuitem", { name: "Submit test" })).toBeFocused();
  await page.keyboard.press("Enter");
  const dialog = page.getByRole("dialog", { name: "Submit test" });
  await expect(dialog).toContainText("All questions are answered.");
  await tabTo(page, dialog.getByRole("button", { name: "Submit now" }));
  await page.keyboard.press("Enter");
}

test.describe("a whole test by keyboard alone", () => {
  test.use({ viewport: { width: 1280, height: 800 } });

  test("Reading: every answer kind, a flag, a highlight made and removed, a note, the navigator, the options menu, submit", async ({
    page,
    app,
  }, testInfo) => {
    test.setTimeout(180_000);
    await startSampleReading(page, app);
    await openTestScreen(page, app);
    const navigator = page.getByRole("navigation", { name: "Question navigation" });

    // The navigator's button puts the keyboard on the question's answer.
    await tabTo(page, navigator.getByRole("button", { name: "Go to question 1, not answered" }));
    await page.keyboard.press("Enter");
    await expect(answerField(page, 1)).toBeFocused();
    await expect(answerField(page, 1)).toBeInViewport();

    // Matching, by drop-down: "— choose —" first, then A to F.
    await press(page, "ArrowDown", 4);
    await expect(answerField(page, 1)).toHaveValue("D");
    await page.keyboard.press("Alt+KeyN");
    await expect(answerField(page, 2)).toBeFocused();
    await press(page, "ArrowDown", 5);
    await page.keyboard.press("Alt+KeyN");
    await expect(answerField(page, 3)).toBeFocused();
    await press(page, "ArrowDown", 3);
    await expect(answerField(page, 3)).toHaveValue("C");

    // TRUE / FALSE / NOT GIVEN, by radio buttons.
    await page.keyboard.press("Alt+KeyN");
    const judgement = (n: number, name: string) => page.locator(`#q-${n}`).getByRole("radio", { name, exact: true });
    await expect(judgement(4, "TRUE")).toBeFocused();
    await page.keyboard.press("Space");
    await expect(judgement(4, "TRUE")).toBeChecked();
    await page.keyboard.press("Alt+KeyN");
    await expect(judgement(5, "TRUE")).toBeFocused();
    await page.keyboard.press("ArrowDown");
    await expect(judgement(5, "FALSE")).toBeChecked();
    await page.keyboard.press("Alt+KeyN");
    await expect(judgement(6, "TRUE")).toBeFocused();
    await press(page, "ArrowDown", 2);
    await expect(judgement(6, "NOT GIVEN")).toBeChecked();

    // Alt+F flags the question the keyboard is on.
    await page.keyboard.press("Alt+KeyF");
    await expect(navigator.getByRole("button", { name: "Go to question 6, answered, flagged" })).toBeVisible();
    // Alt+P goes back, with the keyboard, to the chosen radio button.
    await page.keyboard.press("Alt+KeyP");
    await expect(judgement(5, "FALSE")).toBeFocused();
    await page.keyboard.press("Alt+KeyN");
    await expect(judgement(6, "NOT GIVEN")).toBeFocused();

    // Gaps inside the notes: typed into, then Tab to the next.
    await page.keyboard.press("Alt+KeyN");
    await expect(answerField(page, 7)).toBeFocused();
    await page.keyboard.type("tanker");
    await tabTo(page, answerField(page, 8));
    await page.keyboard.type("Houston");
    await tabTo(page, answerField(page, 9));
    await page.keyboard.type("deck");

    // A lettered choice, and its flag with Space.
    const mcq = page.locator("#q-10").getByRole("radio");
    await tabTo(page, mcq.first());
    await page.keyboard.press("ArrowDown");
    await expect(mcq.nth(1)).toBeChecked();
    await tabTo(page, page.getByRole("button", { name: "Flag question 10", exact: true }));
    await page.keyboard.press("Space");
    await expect(page.getByRole("button", { name: "Remove flag from question 10", exact: true })).toBeFocused();

    // Two letters of five, by check boxes.
    await tabTo(page, page.getByRole("checkbox", { name: /Goods were frequently stolen/ }));
    await page.keyboard.press("Space");
    await tabTo(page, page.getByRole("checkbox", { name: /Ships spent a long time in port/ }));
    await page.keyboard.press("Space");
    await expect(page.getByText("2 of 2 chosen — deselect one to change your answer.")).toBeVisible();
    await expect(navigator.getByRole("button", { name: "Go to question 12, answered" })).toBeVisible();

    // The passage: one Tab stop, entered at the first word in view.
    const passageText = page.locator(".passage-paragraphs");
    const word = (n: number) => page.locator(`.passage [data-word="${n}"]`);
    await tabTo(page, passageText);
    await expect(caretWord(page)).toHaveText("For");
    await page.keyboard.press("ArrowRight");
    await expect(caretWord(page)).toHaveText("most");
    await screenshot(page, testInfo, "passage-keyboard-caret.png");
    // "most of history, loading": words 1 to 4.
    await selectRight(page, 4);
    await expect(toolbarButton(page, "Highlight")).toBeFocused();
    expect(await page.evaluate(() => String(window.getSelection()))).toBe("most of history, loading");
    await screenshot(page, testInfo, "passage-keyboard-selection.png");
    await page.keyboard.press("Enter");
    await expect(word(2)).toHaveClass(/highlight/);
    await expect(passageText).toBeFocused();
    await expect(caretWord(page)).toHaveText("loading");

    // Escape closes a toolbar and gives the keyboard back to the passage.
    await press(page, "ArrowRight", 6);
    await expect(caretWord(page)).toHaveText("and");
    await selectRight(page, 3);
    await expect(toolbarButton(page, "Highlight")).toBeFocused();
    await page.keyboard.press("Escape");
    await expect(page.getByRole("toolbar")).toHaveCount(0);
    await expect(passageText).toBeFocused();
    // Enter over the selection still standing brings the toolbar back; its
    // second button (the arrow keys go along a toolbar) makes a note and opens it.
    await page.keyboard.press("Enter");
    await expect(toolbarButton(page, "Highlight")).toBeFocused();
    await page.keyboard.press("ArrowRight");
    await expect(toolbarButton(page, "Note")).toBeFocused();
    await page.keyboard.press("Enter");
    await expect(noteText(page)).toBeFocused();
    await page.keyboard.type("ships in port");
    await expect(word(11)).toHaveClass(/has-note/);
    // Hiding the notes gives the keyboard back to the passage.
    await tabTo(page, page.getByRole("button", { name: "Hide notes" }), true);
    await page.keyboard.press("Enter");
    await expect(noteText(page)).toHaveCount(0);
    await expect(passageText).toBeFocused();

    // A second highlight, reached again by Shift+Tab and removed.
    await press(page, "ArrowRight", 8);
    await expect(caretWord(page)).toHaveText(await word(20).innerText());
    await selectRight(page, 3);
    await page.keyboard.press("Enter");
    await expect(word(21)).toHaveClass(/highlight/);
    await page.keyboard.press("Shift+Tab");
    await expect(caretWord(page)).toHaveText(await word(20).innerText());
    await page.keyboard.press("Enter");
    await expect(page.getByRole("toolbar").getByRole("button")).toHaveText(["Delete Highlight"]);
    await expect(toolbarButton(page, "Delete Highlight")).toBeFocused();
    await page.keyboard.press("Enter");
    await expect(word(21)).not.toHaveClass(/highlight/);
    await expect(passageText).toBeFocused();
    // Shift+Tab goes from mark to mark (the note, then the highlight) and
    // Enter on the note's word offers it.
    await page.keyboard.press("Shift+Tab");
    await expect(caretWord(page)).toHaveText(await word(10).innerText());
    await page.keyboard.press("Enter");
    await expect(page.getByRole("toolbar").getByRole("button")).toHaveText(["Open Note"]);
    await page.keyboard.press("Escape");
    await expect(passageText).toBeFocused();
    await expect.poll(async () => ranges((await storedState(page)).session?.highlights)).toEqual([{ start: 1, end: 4 }]);
    expect(await accessibilityFindings(page)).toEqual([]);

    // A pause and its cover: resuming from the cover gives the keyboard
    // back to the header's button.
    const pause = page.locator("header.test-header").getByRole("button", { name: "Pause" });
    await tabTo(page, pause);
    await page.keyboard.press("Enter");
    const cover = page.locator(".pause-cover");
    await expect(cover).toContainText("Practice paused.");
    await tabTo(page, cover.getByRole("button", { name: "Resume" }));
    await page.keyboard.press("Enter");
    await expect(cover).toHaveCount(0);
    await expect(pause).toBeFocused();

    // The Options menu and the keyboard table in the instructions; closing
    // the dialog puts the keyboard back on the button that opened its menu.
    const options = page.getByRole("button", { name: "Options" });
    await tabTo(page, options);
    await page.keyboard.press("Enter");
    await press(page, "ArrowDown", 2);
    await expect(page.getByRole("menuitem", { name: "Test Instructions" })).toBeFocused();
    await page.keyboard.press("Enter");
    const instructions = page.getByRole("dialog", { name: "Test Instructions" });
    await expect(instructions.getByRole("table", { name: "Keyboard" })).toBeVisible();
    await expect(instructions.getByRole("row", { name: /Release Shift, or Enter/ })).toContainText("Highlight, Note");
    await screenshot(page, testInfo, "instructions-keyboard-table.png");
    await page.keyboard.press("Escape");
    await expect(instructions).toHaveCount(0);
    await expect(options).toBeFocused();

    await submitByKeyboard(page);
    await expect(page).toHaveURL(app.origin + "/results");

    const state = await storedState(page);
    expect(state.phase).toBe("finished");
    expect(state.endedBy).toBe("manual");
    expect(state.session?.responses).toEqual({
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
    });
    expect(state.session?.flagged).toEqual([6, 10]);
    expect(ranges(state.session?.highlights)).toEqual([{ start: 1, end: 4 }]);
    expect(state.session?.notes.map(({ start, end, text }) => ({ start, end, text }))).toEqual([
      { start: 10, end: 12, text: "ships in port" },
    ]);
    expect(state.report).toMatchObject({ raw: 12, total: 12 });
  });

  test("Listening: every gap of four parts, a flag, a highlight made and removed and a note on the notes' text, the navigator across parts, submit", async ({
    page,
    app,
  }) => {
    test.setTimeout(240_000);
    const section = await demoListening(page, app);
    await startListening(page, app, section, "practice");
    await page.goto(app.origin + "/test");
    await expect(page.getByText("LISTENING · Part 1", { exact: true })).toBeVisible();
    const navigator = page.getByRole("navigation", { name: "Question navigation" });
    // The first of each accepted spelling.
    const answerFor = (n: number) => {
      const answer = section.key.answers[String(n)];
      return Array.isArray(answer) ? answer[0] : answer;
    };

    for (const first of [1, 11, 21, 31]) {
      // Going to the first question of a part shows the part and puts the
      // keyboard in its first gap.
      await tabTo(page, navigator.getByRole("button", { name: `Go to question ${first}, not answered` }));
      await page.keyboard.press("Enter");
      await expect(page.getByText(`LISTENING · Part ${(first + 9) / 10}`, { exact: true })).toBeVisible();
      await expect(answerField(page, first)).toBeFocused();
      if (first === 11) {
        // Arrived at, not yet typed in: Alt+F flags it.
        await page.keyboard.press("Alt+KeyF");
        await expect(navigator.getByRole("button", { name: "Go to question 11, not answered, flagged" })).toBeVisible();
      }
      for (let n = first; n < first + 10; n++) {
        await tabTo(page, answerField(page, n));
        await page.keyboard.type(answerFor(n));
      }
      await expect(navigator.getByRole("button", { name: `Go to question ${first + 9}, answered` })).toBeVisible();
    }

    // A line of the part's notes takes highlights too: its first two words
    // are selected and marked from the keyboard.
    const line = page.locator(".question-group .annotatable").first();
    await tabTo(page, line, true);
    const firstWord = line.locator("[data-word]").first();
    await expect(firstWord).toHaveClass(/word-caret/);
    await selectRight(page, 2);
    await expect(page.getByRole("toolbar").getByRole("button")).toHaveText(["Highlight", "Note", "×"]);
    await expect(toolbarButton(page, "Highlight")).toBeFocused();
    await page.keyboard.press("Enter");
    await expect(firstWord).toHaveClass(/highlight/);
    await expect(line).toBeFocused();
    // Back to the highlight's first word, and its toolbar removes it.
    await page.keyboard.press("Shift+Tab");
    await expect(firstWord).toHaveClass(/word-caret/);
    await page.keyboard.press("Enter");
    await expect(page.getByRole("toolbar").getByRole("button")).toHaveText(["Delete Highlight", "×"]);
    await page.keyboard.press("Enter");
    await expect(firstWord).not.toHaveClass(/highlight/);
    await expect(line).toBeFocused();
    // A note on the same words.
    await selectRight(page, 2);
    await page.keyboard.press("Tab");
    await expect(toolbarButton(page, "Note")).toBeFocused();
    await page.keyboard.press("Enter");
    await expect(noteText(page)).toBeFocused();
    await page.keyboard.type("check the surname");
    await tabTo(page, page.getByRole("button", { name: "Hide notes" }), true);
    await page.keyboard.press("Enter");
    await expect(line).toBeFocused();

    await submitByKeyboard(page);
    await expect(page).toHaveURL(app.origin + "/results");
    const state = await storedState(page);
    expect(state.phase).toBe("finished");
    const expected: Record<string, string> = {};
    for (let n = 1; n <= 40; n++) expected[String(n)] = answerFor(n);
    expect(state.session?.responses).toEqual(expected);
    expect(state.session?.flagged).toEqual([11]);
    expect(state.session?.highlights).toEqual([]);
    const [note] = state.session?.notes ?? [];
    expect(note.text).toBe("check the surname");
    expect(note.end - note.start).toBe(1);
    expect(note.start).toBeGreaterThanOrEqual(100_000);
    expect(state.report).toMatchObject({ raw: 40, total: 40 });
  });
});
