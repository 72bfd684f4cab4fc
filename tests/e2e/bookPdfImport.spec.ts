import type { Locator, Page, TestInfo } from "@playwright/test";
import { toneWav } from "./audioFiles";
import {
  answerPages,
  listeningParts,
  passwordProtectedPdf,
  pdfWithoutPages,
  printedBook,
  printedLongBook,
  printedSheets,
  readingParts,
  speakingPage,
  speakingText,
  task1Prompt,
  task2Prompt,
  writingPage,
  type BookGroup,
  type BookPart,
} from "./bookPdf";
import { engineValue, expect, openStarted, test, withServe, type ServedApp } from "./fixtures";
import { accessibilityFindings, screenshot } from "./screenChecks";

// The Book PDF tab as a user works through it: a whole test built from a
// printed book, page by page, saved with its crops and recordings, and
// then sat from the library. Every test starts its own server, so each
// library holds only what the test put there.

interface StoredPackage {
  id: string;
  book: string;
  test: number;
  module: string;
  sections: {
    listening: { paper: { parts: unknown[]; audio: { part: number; url: string }[] }; key: { answers: Record<string, unknown> } };
    reading: {
      paper: { parts: { passage: { image?: string }; groups: { image?: string }[] }[] };
      key: { answers: Record<string, unknown> };
    };
    writing: { tasks: { prompt: string; image?: string }[] };
    speaking: { part1: string[]; cueCard: string; part3: string[] };
  };
}

const alertLine = (page: Page) => page.getByRole("alert");
const assignments = (page: Page) => page.getByRole("region", { name: /^Page ranges for Test/ });
const rangeField = (page: Page, label: string) => assignments(page).getByRole("textbox", { name: label, exact: true });
const builder = (page: Page, section: string) => page.getByRole("region", { name: section, exact: true });
const previewPosition = (page: Page) => page.getByRole("region", { name: "Page preview" });

async function openBookPdf(page: Page, app: ServedApp): Promise<void> {
  await openStarted(page, app);
  await page.goto(app.origin + "/import");
  await expect(page.getByRole("tab", { name: "Book PDF" })).toHaveAttribute("aria-selected", "true");
}

async function choosePdf(page: Page, name: string, buffer: Buffer): Promise<void> {
  await page.getByRole("button", { name: "Book PDF", exact: true }).setInputFiles({ name, mimeType: "application/pdf", buffer });
}

async function idle(page: Page): Promise<void> {
  await expect(page.getByText("Processing locally…")).toHaveCount(0);
}

async function assignRanges(page: Page, ranges: Record<string, string>): Promise<void> {
  for (const [label, text] of Object.entries(ranges)) await rangeField(page, label).fill(text);
  await assignments(page).getByRole("button", { name: "Confirm page ranges" }).click();
}

// A number of the builder takes effect once committed, as a person leaving
// the field commits it.
async function commitNumber(field: Locator, value: number): Promise<void> {
  await field.fill(String(value));
  await field.blur();
}

async function buildGroup(part: Locator, title: string, index: number, group: BookGroup): Promise<void> {
  await part.getByRole("button", { name: "Add question group" }).click();
  const editor = part.getByRole("group", { name: "Question group", exact: true }).nth(index);
  await editor.getByRole("combobox", { name: "Type", exact: true }).selectOption(group.type);
  if (group.completion !== undefined) await editor.getByRole("combobox", { name: "Completion type" }).selectOption(group.completion);
  await commitNumber(editor.getByLabel("First question"), group.first);
  await expect(editor.getByRole("textbox", { name: `${title} question ${group.first}`, exact: true })).toBeVisible();
  await commitNumber(editor.getByLabel("Last question"), group.last);
  await expect(editor.getByRole("textbox", { name: `${title} question ${group.last}`, exact: true })).toBeVisible();
  await editor.getByLabel("Instructions").fill(group.instructions);
  if (group.type === "matching") {
    await editor.getByLabel("Shared options, one per line as key|text").fill(group.shared!.join("\n"));
  }
  if (group.type === "mcq-multi") {
    await editor.getByLabel("Shared options, one per line in A–E order").fill(group.shared!.join("\n"));
    await editor.getByLabel("Question prompt").fill(group.prompt!);
    await editor.getByLabel("Letters to choose").fill("2");
  }
  for (let n = group.first; n <= group.last; n++) {
    const prompt = group.prompts[n - group.first];
    if (prompt !== "") await editor.getByRole("textbox", { name: `${title} question ${n}`, exact: true }).fill(prompt);
    const options = group.options?.[n - group.first];
    if (options !== undefined) {
      await editor.getByRole("group", { name: `Question ${n}` }).getByLabel("Options A–… one per line").fill(options);
    }
  }
}

// Keeps a region of a page as an image: the picker's numbers, the preview
// that frames it on its page, and the check against that preview.
async function keepRegion(page: Page, scope: Locator, label: string, region: number[], onPage: number): Promise<void> {
  await scope.getByRole("checkbox", { name: `Keep page/region as visual asset — ${label}` }).check();
  const picker = scope.getByRole("group", { name: label, exact: true });
  await picker.getByRole("combobox", { name: "PDF page" }).selectOption(String(onPage));
  const names = ["x %", "y %", "width %", "height %"];
  for (let i = 0; i < 4; i++) await picker.getByLabel(names[i], { exact: true }).fill(String(region[i]));
  await picker.getByRole("button", { name: "Preview selected region" }).click();
  await expect(previewPosition(page)).toContainText(`PDF page ${onPage} / 12`);
  await expect(page.getByTestId("region-overlay")).toHaveAttribute("style", new RegExp(`left: ${region[0]}%`));
  await picker.getByRole("checkbox", { name: "I checked this page and crop in the PDF preview" }).check();
}

async function buildPart(page: Page, section: "Listening" | "Reading", index: number, content: BookPart) {
  const n = index + 1;
  const part = builder(page, section).getByRole("region", { name: section === "Listening" ? `Part ${n}` : `Passage ${n}` });
  await part.getByLabel("Source PDF pages").fill(String(content.page));
  if (section === "Reading") {
    await part.getByLabel("Passage title").fill(content.title!);
    await part.getByLabel(`Reading passage ${n} text`).fill(content.passage!);
    // The first passage's figure is kept as a crop of its page.
    if (n === 1) await keepRegion(page, part, "Reading passage 1", [10, 11, 80, 12], content.page);
  }
  for (const [g, group] of content.groups.entries()) {
    await buildGroup(part, section, g, group);
    // The second passage's first group keeps its page's layout as a crop too.
    if (section === "Reading" && n === 2 && g === 0) {
      const editor = part.getByRole("group", { name: "Question group", exact: true }).first();
      await keepRegion(page, editor, "Reading question group", [0, 0, 100, 30], content.page);
    }
  }
  const confirm =
    section === "Listening" ? `Confirm Listening part ${n} against PDF` : `Confirm Reading passage ${n} against PDF`;
  await part.getByRole("checkbox", { name: confirm }).check();
}

// One part of the long panel as the user sees it.
async function elementShot(element: Locator, testInfo: TestInfo, name: string): Promise<void> {
  const path = testInfo.outputPath(name);
  await element.screenshot({ path });
  await testInfo.attach(name, { path, contentType: "image/png" });
}

const answerCell = (page: Page, n: number) => page.locator(".book-answer").nth(n - 1);

async function checkSchemes(page: Page, testInfo: TestInfo, name: string): Promise<void> {
  // The panel's work lives only in the page: the scheme is switched on the
  // page itself rather than through a reload that would discard it.
  for (const contrast of ["bw", "wb", "yb"]) {
    await page.evaluate((scheme) => (document.documentElement.dataset.contrast = scheme), contrast);
    await expect(page.locator("html")).toHaveAttribute("data-contrast", contrast);
    expect(await accessibilityFindings(page)).toEqual([]);
    await elementShot(page.getByRole("region", { name: "8 · Preview and save" }), testInfo, `${name}-${contrast}.png`);
  }
  await page.evaluate(() => (document.documentElement.dataset.contrast = "bw"));
}

test.describe("Book PDF import", () => {
  test("a whole test is built from a printed book, saved with its crops and recordings, and sat from the library", async ({
    page,
  }, testInfo) => {
    test.setTimeout(300_000);
    await withServe(async ({ app }) => {
      const book = await printedBook(page);
      await openBookPdf(page, app);
      await expect(
        page.getByText("Work page by page. Extracted text is only a suggestion; nothing is saved until every section is ready."),
      ).toBeVisible();
      await choosePdf(page, "book.pdf", book);
      await expect(page.getByText("book.pdf · 12 pages")).toBeVisible();

      // Thumbnails arrive as they come near; a click shows the page large.
      const thumbnails = page.getByRole("group", { name: "PDF thumbnails" });
      await expect(thumbnails.getByRole("button", { name: "PDF page 1", exact: true }).locator("img")).toHaveJSProperty(
        "naturalWidth",
        105,
      );
      await expect(previewPosition(page)).toContainText("PDF page 1 / 12");
      await expect(previewPosition(page).getByRole("button", { name: "Previous" })).toBeDisabled();
      await expect(previewPosition(page).getByRole("img", { name: "PDF page 1" })).toHaveJSProperty("naturalWidth", 950);
      // The last page lies far below the list's visible part: it is not drawn
      // until the list is scrolled to it.
      const lastThumbnail = thumbnails.getByRole("button", { name: "PDF page 12" });
      await expect(lastThumbnail.locator("img")).toHaveCount(0);
      await lastThumbnail.scrollIntoViewIfNeeded();
      await expect(lastThumbnail.locator("img")).toHaveJSProperty("naturalWidth", 105);
      await lastThumbnail.click();
      await expect(previewPosition(page)).toContainText("PDF page 12 / 12");
      await expect(previewPosition(page).getByRole("button", { name: "Next" })).toBeDisabled();
      await expect(thumbnails.getByRole("button", { name: "PDF page 12" })).toHaveAttribute("aria-current", "page");

      // A conflict keeps the later steps hidden.
      await assignRanges(page, { Listening: "2-5", Reading: "5-8" });
      await expect(assignments(page).getByRole("alert")).toHaveText(
        "Error: PDF page 5 is assigned to both listening and reading.",
      );
      await expect(page.getByRole("heading", { name: "3 · Test details and source text" })).toHaveCount(0);
      await assignRanges(page, {
        Reading: "6-8",
        Writing: String(writingPage),
        Speaking: String(speakingPage),
        "Answer key": answerPages.join("-"),
        Ignore: "1",
      });
      await expect(page.getByText("Page ranges confirmed. Question and answer content still needs review.")).toBeVisible();
      await screenshot(page, testInfo, "book-pdf-pages.png");

      await page.getByLabel("Assisted book").fill("Practice Book 5");
      await expect(assignments(page).getByRole("heading")).toHaveText("Page ranges for Test 1");
      await page.getByRole("button", { name: "Extract Listening text" }).click();
      await idle(page);
      await expect(page.getByLabel("Extracted PDF text")).toHaveValue(/^PDF page 2\nPART 1\n/);
      await expect(page.getByText(/^Detected number candidates \(not yet questions\): 1 \[p2\], 2 \[p2\]/)).toBeVisible();
      const hints = page.locator("details.book-hints");
      await hints.locator("summary").click();
      await expect(hints).toContainText("heading · PDF p2: PART 1");
      await expect(hints).toContainText("range · PDF p2: Questions 1–10");
      await expect(page.getByRole("button", { name: "Extract Ignore text" })).toHaveCount(0);
      await elementShot(page.getByRole("region", { name: "3 · Test details and source text" }), testInfo, "book-pdf-text.png");

      // A page of another section cannot serve a Listening part.
      const part1 = builder(page, "Listening").getByRole("region", { name: "Part 1" });
      await part1.getByLabel("Source PDF pages").fill("6");
      await expect(part1.getByRole("alert")).toHaveText("Only pages assigned to Listening can be used here.");
      await expect(part1.getByRole("checkbox", { name: "Confirm Listening part 1 against PDF" })).toBeDisabled();
      for (const [i, part] of listeningParts.entries()) await buildPart(page, "Listening", i, part);
      for (const [i, part] of readingParts.entries()) await buildPart(page, "Reading", i, part);
      await elementShot(builder(page, "Listening").getByRole("region", { name: "Part 3" }), testInfo, "book-pdf-part.png");
      await elementShot(builder(page, "Reading").getByRole("region", { name: "Passage 1" }), testInfo, "book-pdf-passage.png");

      // The Listening answers are the answer page's suggestions; the Reading
      // ones are typed, since the candidates are matched by number alone.
      await page.getByRole("button", { name: "Find answer candidates" }).click();
      await idle(page);
      await expect(answerCell(page, 7)).toContainText("Source: p11");
      const listeningAnswers = listeningParts.flatMap((part) => part.groups.flatMap((group) => group.answers));
      for (let n = 1; n <= 40; n++) await answerCell(page, n).getByRole("button", { name: "Use suggestion" }).click();
      await expect(page.getByLabel("listening answer 7", { exact: true })).toHaveValue(listeningAnswers[6]);
      await page.getByRole("combobox", { name: "Show", exact: true }).selectOption("reading");
      await expect(answerCell(page, 7).getByRole("button", { name: "Use suggestion" })).toBeVisible();
      const readingAnswers = readingParts.flatMap((part) => part.groups.flatMap((group) => group.answers));
      for (let n = 1; n <= 40; n++) await page.getByLabel(`reading answer ${n}`, { exact: true }).fill(readingAnswers[n - 1]);
      await page
        .getByRole("checkbox", { name: "Confirm answers: I checked all 40 Listening and 40 Reading answers against the PDF" })
        .check();

      // Names suggest the parts; a move swaps two of them.
      const tone = toneWav(1);
      const recordings = ["Section 3.wav", "part1.wav", "intro.wav", "x.wav"].map((name) => ({
        name,
        mimeType: "audio/wav",
        buffer: tone,
      }));
      await page.getByLabel("Listening audio files").setInputFiles(recordings);
      const slot = (n: number) => page.getByRole("group", { name: `Part ${n}`, exact: true });
      await expect(slot(1)).toContainText("part1.wav");
      await expect(slot(2)).toContainText("intro.wav");
      await expect(slot(3)).toContainText("Section 3.wav");
      await expect(slot(4)).toContainText("x.wav");
      await slot(2).getByLabel("Move intro.wav to part").selectOption("4");
      await expect(slot(2)).toContainText("x.wav");
      await expect(slot(4)).toContainText("intro.wav");
      for (let n = 1; n <= 4; n++) await expect(slot(n)).toContainText("Playable");
      await page.getByRole("checkbox", { name: "Confirm audio mapping: I listened and verified Parts 1–4" }).check();
      await elementShot(page.getByRole("region", { name: "6 · Listening audio" }), testInfo, "book-pdf-audio.png");

      const writing = page.getByRole("region", { name: "Writing", exact: true });
      await writing.getByLabel("Writing Task 1 prompt").fill(task1Prompt);
      await keepRegion(page, writing, "Writing Task 1 chart", [10, 10, 80, 9.5], writingPage);
      await elementShot(page.locator(".book-preview-page"), testInfo, "book-pdf-overlay.png");
      await writing.getByLabel("Writing Task 2 prompt").fill(task2Prompt);
      await writing.getByRole("checkbox", { name: "Confirm Writing against the PDF" }).check();
      const speaking = page.getByRole("region", { name: "Speaking", exact: true });
      await speaking.getByLabel("Speaking Part 1").fill(speakingText.part1);
      await speaking.getByLabel("Speaking Part 2").fill(speakingText.cueCard);
      await speaking.getByLabel("Speaking Part 3").fill(speakingText.part3);
      await speaking.getByRole("checkbox", { name: "Confirm Speaking against the PDF" }).check();

      await expect(page.getByRole("heading", { name: "Practice Book 5 — Test 1" })).toBeVisible();
      const cards = page.getByRole("list", { name: "Section status" }).getByRole("listitem");
      await expect(cards).toHaveCount(5);
      for (let i = 0; i < 5; i++) await expect(cards.nth(i).locator(".book-status")).toHaveText("Ready");
      await expect(cards.nth(0)).toContainText("4 parts · 40/40 questions · audio 4/4 confirmed");
      const save = page.getByRole("button", { name: "Save ready test to Library" });
      await expect(save).toBeDisabled();
      await page
        .getByRole("checkbox", { name: "I have the rights to use these files locally and reviewed the structured content" })
        .check();
      await elementShot(page.getByRole("region", { name: "5 · Answer Key Builder" }), testInfo, "book-pdf-answers.png");
      await checkSchemes(page, testInfo, "book-pdf-ready");
      await save.click();
      await expect(page.getByText("Saved to Library with local assets. You can now open the test from Library.")).toBeVisible();
      await expect(save).toBeDisabled();

      const stored = (await engineValue<StoredPackage[]>(app, "listLibrary"))[0];
      expect(stored).toMatchObject({ book: "Practice Book 5", test: 1, module: "Academic" });
      expect(stored.sections.listening.paper.audio.map((entry) => entry.part)).toEqual([1, 2, 3, 4]);
      expect(stored.sections.listening.key.answers["7"]).toBe(listeningAnswers[6]);
      expect(stored.sections.reading.key.answers["8"]).toEqual(["colour", "color"]);
      expect(stored.sections.reading.paper.parts[0].passage.image).toMatch(/^asset:/);
      expect(stored.sections.reading.paper.parts[1].groups[0].image).toMatch(/^asset:/);
      expect(stored.sections.writing.tasks[0].image).toMatch(/^asset:/);
      expect(stored.sections.speaking.part3).toEqual(speakingText.part3.split("\n"));

      // Saved again after an edit, the same test is refused and the work stays.
      const passage3 = builder(page, "Reading").getByRole("region", { name: "Passage 3" });
      await passage3.getByLabel("Passage title").fill("Maps of the sea, again");
      await passage3.getByRole("checkbox", { name: "Confirm Reading passage 3 against PDF" }).check();
      await save.click();
      await expect(alertLine(page)).toHaveText(
        "Import failed; your work remains on this screen. Error: This book, test number and module already exist in Library.",
      );
      await expect(passage3.getByLabel("Passage title")).toHaveValue("Maps of the sea, again");

      // The Reading test sat from the library shows the kept passage figure.
      await page.goto(app.origin + "/");
      // A book outside the series is shelved with the other tests.
      const toggle = page.getByRole("button", { name: /^Other tests ?\d+ Tests$/ });
      if ((await toggle.getAttribute("aria-expanded")) !== "true") await toggle.click();
      await page.locator(".library-card").filter({ hasText: "Test 1" }).getByRole("button", { name: "Open →" }).click();
      const detail = page.getByRole("dialog", { name: "Test detail" });
      await detail.getByRole("button", { name: "Reading", exact: true }).click();
      await page.waitForURL("**/test");
      const figure = page.getByRole("img", { name: "Original PDF passage" });
      await expect(figure).toBeVisible();
      await expect.poll(() => figure.evaluate((image: HTMLImageElement) => image.naturalWidth)).toBeGreaterThan(1000);
      await screenshot(page, testInfo, "book-pdf-sitting.png");
      await page.getByRole("button", { name: "Passage 2", exact: true }).click();
      const layout = page.getByRole("img", { name: "Original PDF question layout" });
      await expect(layout).toBeVisible();
      await expect.poll(() => layout.evaluate((image: HTMLImageElement) => image.naturalWidth)).toBe(2400);
      await screenshot(page, testInfo, "book-pdf-sitting-layout.png");
      await engineValue(app, "exam.reset");
      // With its session gone the test screen goes back to the library by itself.
      await expect(page.getByRole("heading", { name: /^Library/ })).toBeVisible();
    });
  });

  test("a damaged, a protected and an empty PDF are refused with a clear message and the panel stays as it was", async ({
    page,
  }, testInfo) => {
    await withServe(async ({ app }) => {
      await openBookPdf(page, app);
      await choosePdf(page, "book.pdf", await printedBook(page));
      await expect(page.getByText("book.pdf · 12 pages")).toBeVisible();
      await rangeField(page, "Listening").fill("2-5");
      const refusals: [string, Buffer, RegExp][] = [
        ["damaged.pdf", Buffer.from("%PDF-1.4\nthis is not a PDF at all"), /^Error: The PDF could not be read/],
        ["locked.pdf", passwordProtectedPdf(), /^Error: The PDF is protected by a password\./],
        ["empty.pdf", pdfWithoutPages(), /^Error: The PDF has no pages\.$/],
      ];
      for (const [name, bytes, message] of refusals) {
        await choosePdf(page, name, bytes);
        await expect(alertLine(page)).toHaveText(message);
        await expect(page.getByText("book.pdf · 12 pages")).toBeVisible();
        await expect(rangeField(page, "Listening")).toHaveValue("2-5");
        await expect(previewPosition(page).getByRole("img", { name: "PDF page 1" })).toBeVisible();
      }
      await screenshot(page, testInfo, "book-pdf-refused.png");
      // The old document is still the one open: its pages still render.
      await page.getByRole("group", { name: "PDF thumbnails" }).getByRole("button", { name: "PDF page 3" }).click();
      await expect(previewPosition(page).getByRole("img", { name: "PDF page 3" })).toHaveJSProperty("naturalWidth", 950);
    });
  });

  test("a recording that cannot be played keeps its row checking and the audio unconfirmable", async ({ page }) => {
    await withServe(async ({ app }) => {
      await openBookPdf(page, app);
      await choosePdf(page, "book.pdf", await printedBook(page));
      await assignRanges(page, { Listening: "2-5" });
      const tone = toneWav(1);
      await page.getByLabel("Listening audio files").setInputFiles([
        { name: "part1.wav", mimeType: "audio/wav", buffer: tone },
        { name: "part2.wav", mimeType: "audio/wav", buffer: tone },
        { name: "part3.wav", mimeType: "audio/wav", buffer: tone },
        { name: "part4.mp3", mimeType: "audio/mpeg", buffer: Buffer.from("not a recording") },
      ]);
      const slot = (n: number) => page.getByRole("group", { name: `Part ${n}`, exact: true });
      for (const n of [1, 2, 3]) await expect(slot(n)).toContainText("Playable");
      await expect(slot(4)).toContainText("Checking audio…");
      const confirm = page.getByRole("checkbox", { name: "Confirm audio mapping: I listened and verified Parts 1–4" });
      await expect(confirm).toBeDisabled();
      await slot(4).getByRole("button", { name: "Remove" }).click();
      await expect(slot(4)).toContainText("Missing");
      await expect(confirm).toBeDisabled();
      // A file named for a part already filled takes the first empty slot.
      await page.getByLabel("Listening audio files").setInputFiles([{ name: "part2.wav", mimeType: "audio/wav", buffer: tone }]);
      await expect(slot(4)).toContainText("Playable");
      await confirm.check();
      const listeningCard = page.getByRole("list", { name: "Section status" }).getByRole("listitem").first();
      await expect(listeningCard).toContainText("audio 4/4 confirmed");
    });
  });

  test("a number found twice on the answer pages asks for the PDF, and a range edit withdraws every confirmation", async ({
    page,
  }, testInfo) => {
    await withServe(async ({ app }) => {
      const book = await printedSheets(page, [
        ["SPEAKING", "Where do you live?"],
        ["Answers", "1 library", "1 museum", "2 castle"],
        ["Notes"],
      ]);
      await openBookPdf(page, app);
      await choosePdf(page, "answers.pdf", book);
      await expect(page.getByText("answers.pdf · 3 pages")).toBeVisible();
      await assignRanges(page, { Speaking: "1", "Answer key": "2" });
      await page.getByRole("button", { name: "Find answer candidates" }).click();
      await idle(page);
      await expect(answerCell(page, 1)).toContainText("Source: p2");
      await expect(answerCell(page, 1)).toContainText("Multiple candidates — check PDF");
      await expect(answerCell(page, 1).getByRole("button", { name: "Use suggestion" })).toHaveCount(0);
      await expect(answerCell(page, 3)).toContainText("Source: Needs review");
      await elementShot(page.locator(".book-answer-grid"), testInfo, "book-pdf-multiple-candidates.png");
      await answerCell(page, 2).getByRole("button", { name: "Use suggestion" }).click();
      await expect(page.getByLabel("listening answer 2", { exact: true })).toHaveValue("castle");
      const confirmAnswers = page.getByRole("checkbox", {
        name: "Confirm answers: I checked all 40 Listening and 40 Reading answers against the PDF",
      });
      await confirmAnswers.check();
      const speaking = page.getByRole("region", { name: "Speaking", exact: true });
      await speaking.getByLabel("Speaking Part 1").fill("Where do you live?");
      const confirmSpeaking = speaking.getByRole("checkbox", { name: "Confirm Speaking against the PDF" });
      await confirmSpeaking.check();

      // A range typed after the confirmation hides the later steps until the
      // ranges are confirmed again, and takes back every confirmation and
      // finding; what was typed stays.
      await rangeField(page, "Ignore").fill("3");
      await expect(page.getByRole("heading", { name: "3 · Test details and source text" })).toHaveCount(0);
      await assignments(page).getByRole("button", { name: "Confirm page ranges" }).click();
      await expect(page.getByText("Page ranges confirmed. Question and answer content still needs review.")).toBeVisible();
      await expect(confirmAnswers).not.toBeChecked();
      await expect(confirmSpeaking).not.toBeChecked();
      await expect(page.getByLabel("listening answer 2", { exact: true })).toHaveValue("castle");
      await expect(speaking.getByLabel("Speaking Part 1")).toHaveValue("Where do you live?");
      await expect(answerCell(page, 1)).toContainText("Source: Needs review");
      await expect(page.getByText("Multiple candidates — check PDF")).toHaveCount(0);
    });
  });

  test("a long book draws only the thumbnails near the list's visible part", async ({ page }) => {
    await withServe(async ({ app }) => {
      const pageCount = 150;
      const book = await printedLongBook(page, pageCount);
      const thumbnailsAsked: number[] = [];
      page.on("request", (request) => {
        if (!request.url().includes("/api/renderPdfPage")) return;
        const asked = request.postDataJSON() as { page: number; purpose: string };
        if (asked.purpose === "thumbnail") thumbnailsAsked.push(asked.page);
      });
      await openBookPdf(page, app);
      await choosePdf(page, "long.pdf", book);
      await expect(page.getByText(`long.pdf · ${pageCount} pages`)).toBeVisible();
      const thumbnails = page.getByRole("group", { name: "PDF thumbnails" });
      const drawn = (n: number) => thumbnails.getByRole("button", { name: `PDF page ${n}`, exact: true }).locator("img");
      await expect(drawn(1)).toHaveJSProperty("naturalWidth", 105);
      await expect(drawn(pageCount)).toHaveCount(0);
      // A jump to the end of the list passes the pages between without
      // asking for them all.
      await thumbnails.evaluate((list) => (list.scrollTop = list.scrollHeight));
      await expect(drawn(pageCount)).toHaveJSProperty("naturalWidth", 105);
      expect(thumbnailsAsked.length).toBeLessThan(30);
      expect(new Set(thumbnailsAsked).size).toBe(thumbnailsAsked.length);
      await expect(previewPosition(page)).toContainText(`PDF page 1 / ${pageCount}`);
    });
  });
});
