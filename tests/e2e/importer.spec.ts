import type { Page } from "@playwright/test";
import { execFileSync } from "node:child_process";
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { expectSoundPlays, toneWav } from "./audioFiles";
import { engineValue, expect, openStarted, postToEngine, startServe, test, withServe, type ServedApp } from "./fixtures";
import { checkSchemes, screenshot } from "./screenChecks";

// The importer as a user meets it: the three modes, and a section built in
// the Single section mode from the user's files, checked, previewed and saved
// into the library. Every test starts its own server, so each library holds
// only what the test put there.

const samples = resolve(__dirname, "../../interface/public/samples");
const sample = (name: string) => join(samples, name);

interface StoredPackage {
  id: string;
  book: string;
  test: number;
  sections: {
    listening?: { paper: { audio?: { part: number; url: string }[] }; key: { answers: Record<string, unknown> } };
    reading?: unknown;
    writing?: { tasks: { image?: string }[] };
  };
}

const editor = (page: Page) => page.getByRole("textbox", { name: "metadata.json" });
const extracted = (page: Page) => page.getByRole("textbox", { name: "Extracted text — editable" });
const sourceFiles = (page: Page) => page.getByLabel("Source files", { exact: true });
const sectionChoice = (page: Page) => page.getByRole("combobox", { name: "Section", exact: true });
const alertLine = (page: Page) => page.getByRole("alert");
const reviewList = (page: Page) => page.locator(".importer-warnings li");

// The package in the editor as the engine wrote it.
async function editedPackage(page: Page): Promise<StoredPackage> {
  return JSON.parse(await editor(page).inputValue()) as StoredPackage;
}

// Opens the Single section mode once it has read the library.
async function openSingleSection(page: Page, app: ServedApp): Promise<void> {
  await openStarted(page, app);
  await page.goto(app.origin + "/import");
  await page.getByRole("tab", { name: "Single section" }).click();
  await expect(editor(page)).toBeEnabled();
  await expect(editor(page)).toHaveValue(/"book": "My local papers"/);
}

async function idle(page: Page): Promise<void> {
  await expect(page.getByText("Processing locally…")).toHaveCount(0);
}

// The Listening sample's questions and key are both in the editor: the
// batch that read them has ended.
async function batchApplied(page: Page): Promise<void> {
  await expect
    .poll(async () => (await editedPackage(page)).sections.listening?.key.answers)
    .toMatchObject({ "1": "B", "3": ["theatre", "theater"] });
}

async function validate(page: Page): Promise<void> {
  await page.getByRole("button", { name: "Validate & preview" }).click();
  await expect(page.getByRole("heading", { name: "3. Preview & save" })).toBeVisible();
}

async function saveChecked(page: Page): Promise<void> {
  const save = page.getByRole("button", { name: "Save to local Library" });
  await expect(save).toBeDisabled();
  await page.getByRole("checkbox", { name: /^I checked all question types/ }).check();
  await save.click();
  await expect(page.getByText("Saved to Library.")).toBeVisible();
}

// A page printed to PDF by the browser: a real PDF with selectable text.
async function printedPdf(page: Page, lines: string[]): Promise<Buffer> {
  const printer = await page.context().newPage();
  try {
    await printer.setContent(lines.map((line) => `<p>${line}</p>`).join(""));
    return await printer.pdf();
  } finally {
    await printer.close();
  }
}

test.describe("Importer", () => {
  test("the frame offers three modes; leaving one discards its work", async ({ page }, testInfo) => {
    await withServe(async ({ app }) => {
      await openStarted(page, app);
      await page.getByRole("navigation", { name: "Screens" }).getByRole("link", { name: "Import" }).click();
      await expect(page.getByRole("heading", { level: 1, name: "Import a test" })).toBeVisible();
      await expect(page.getByText("Import Borvan papers and media locally. Nothing leaves this device.")).toBeVisible();
      const tabs = page.getByRole("tablist", { name: "Import mode" }).getByRole("tab");
      await expect(tabs).toHaveText(["Book PDF", "Separate files", "Single section"]);
      await expect(tabs.nth(0)).toHaveAttribute("aria-selected", "true");
      await expect(page.getByRole("tabpanel")).toHaveCount(1);
      const lines: [string, string][] = [
        ["Book PDF", "Work page by page. Extracted text is only a suggestion; nothing is saved until every section is ready."],
        ["Separate files", "Import a complete test when sections and audio are already separate files."],
        ["Single section", "Add or replace one section in an existing test."],
      ];
      for (const [tab, line] of lines) {
        await page.getByRole("tab", { name: tab }).click();
        await expect(page.getByRole("tab", { name: tab })).toHaveAttribute("aria-selected", "true");
        await expect(page.getByRole("tabpanel")).toContainText(line);
      }

      await expect(editor(page)).toBeEnabled();
      const first = (await editedPackage(page)).id;
      await extracted(page).fill("Some notes");
      // The arrow keys move between the tabs as well.
      await page.getByRole("tab", { name: "Single section" }).press("ArrowLeft");
      await expect(page.getByRole("tab", { name: "Separate files" })).toBeFocused();
      await expect(page.getByRole("tab", { name: "Separate files" })).toHaveAttribute("aria-selected", "true");
      await page.getByRole("tab", { name: "Book PDF" }).click();
      await page.getByRole("tab", { name: "Single section" }).click();
      await expect(editor(page)).toBeEnabled();
      await expect(extracted(page)).toHaveValue("");
      expect((await editedPackage(page)).id).not.toBe(first);
      await screenshot(page, testInfo, "single-section.png", true);
    });
  });

  test("questions, key and source text fill a section; drafts replace it", async ({ page }, testInfo) => {
    await withServe(async ({ app }) => {
      await openSingleSection(page, app);
      // A key alone, with no Reading questions to belong to.
      await sourceFiles(page).setInputFiles(sample("demo-reading.answers.json"));
      await expect(alertLine(page)).toHaveText("Error: Load questions first, then the answer key.");
      await expect(sectionChoice(page)).toHaveValue("reading");

      // Questions and key in one batch: the questions choose Listening first.
      await sourceFiles(page).setInputFiles([sample("demo-listening.questions.json"), sample("demo-listening.answers.json")]);
      // The section switches as soon as the questions are read; the batch
      // takes effect only when its last file has.
      await expect(sectionChoice(page)).toHaveValue("listening");
      await batchApplied(page);
      await expect(alertLine(page)).toHaveCount(0);
      const listening = (await editedPackage(page)).sections.listening!;

      // With Writing chosen, a key is no known format.
      await sectionChoice(page).selectOption("writing");
      await sourceFiles(page).setInputFiles(sample("demo-listening.answers.json"));
      await expect(alertLine(page)).toHaveText("Error: JSON does not match metadata, questions, or answer-key format.");

      // Text files and a PDF come into the text area, one empty line apart.
      const pdf = await printedPdf(page, ["Tides and the moon.", "1. What pulls the tides?"]);
      await sourceFiles(page).setInputFiles([
        { name: "passage.txt", mimeType: "text/plain", buffer: Buffer.from("Water moves twice a day.") },
        { name: "questions.pdf", mimeType: "application/pdf", buffer: pdf },
      ]);
      await expect(extracted(page)).toHaveValue(/^Water moves twice a day\.\n\nTides and the moon\.\s+1\. What pulls the tides\?/);
      await expect(reviewList(page)).toHaveText(["PDF reading order, columns, diagrams and numbering require manual confirmation."]);

      await sectionChoice(page).selectOption("reading");
      await page.getByRole("button", { name: "Create section draft" }).click();
      await idle(page);
      await expect(reviewList(page).last()).toHaveText(
        "LOW CONFIDENCE: numbered lines and A–H options only. Check passage boundaries, question types, part numbers, answer key and word limits manually.",
      );
      const drafted = await editedPackage(page);
      expect(drafted.sections.listening).toEqual(listening);
      expect(JSON.stringify(drafted.sections.reading)).toContain("What pulls the tides?");
      // A draft has no answers yet, so it does not pass.
      await page.getByRole("button", { name: "Validate & preview" }).click();
      await expect(alertLine(page)).toHaveText(/^Error: /);
      await expect(page.getByRole("heading", { name: "3. Preview & save" })).toHaveCount(0);
      await screenshot(page, testInfo, "drafted.png", true);
    });
  });

  test("media go to their parts; a checked section is previewed and saved", async ({ page }, testInfo) => {
    await withServe(async ({ app }) => {
      await openSingleSection(page, app);
      await sourceFiles(page).setInputFiles([sample("demo-listening.questions.json"), sample("demo-listening.answers.json")]);
      await batchApplied(page);
      await sourceFiles(page).setInputFiles([
        { name: "first.wav", mimeType: "audio/wav", buffer: toneWav(1) },
        { name: "second.wav", mimeType: "audio/wav", buffer: toneWav(1, 660) },
      ]);
      const parts = page.getByRole("region", { name: "Associate local media" }).getByRole("combobox");
      await expect(parts).toHaveCount(2);
      await expect(page.getByRole("combobox", { name: "first.wav · Part / Task" })).toHaveValue("1");
      await expect(page.getByRole("combobox", { name: "second.wav · Part / Task" })).toHaveValue("2");
      await page.getByRole("button", { name: "Attach media to JSON" }).click();
      await expect
        .poll(async () => (await editedPackage(page)).sections.listening!.paper.audio?.map((entry) => entry.part))
        .toEqual([1, 2]);
      const audio = (await editedPackage(page)).sections.listening!.paper.audio!;
      expect(audio.every((entry) => entry.url.startsWith("asset:"))).toBe(true);

      // An answer for a question the paper lacks: a warning, not a refusal.
      const edited = await editedPackage(page);
      edited.sections.listening!.key.answers["99"] = "extra";
      await editor(page).fill(JSON.stringify(edited, null, 2));
      await validate(page);
      await expect(reviewList(page)).toContainText(["Answer key has question 99, which the questions file does not define."]);
      const preview = page.locator(".package-preview");
      await expect(preview.getByRole("heading", { name: "My local papers / Test 1" })).toBeVisible();
      await expect(preview.getByRole("heading", { name: "LISTENING" })).toBeVisible();
      await expect(preview.getByRole("heading", { name: /^Part 1 —\s*$/ })).toBeVisible();
      await checkSchemes(page, testInfo, "preview");

      // Any edit withdraws the preview.
      await editor(page).press("End");
      await editor(page).press("Space");
      await expect(page.getByRole("heading", { name: "3. Preview & save" })).toHaveCount(0);
      await validate(page);
      await saveChecked(page);
      const saved = await engineValue<StoredPackage>(app, "libraryTest", { id: edited.id });
      expect(saved.sections.listening!.paper.audio).toEqual(audio);

      // Now the id is in the library: saving again replaces it, once confirmed.
      const notice = page.getByText("This test ID already exists. Saving replaces its library questions and media; historical attempts remain unchanged.");
      await expect(notice).toBeVisible();
      await page.getByRole("checkbox", { name: /^I checked all question types/ }).check();
      const save = page.getByRole("button", { name: "Save to local Library" });
      await expect(save).toBeDisabled();
      await page.getByRole("checkbox", { name: "Replace the existing library test" }).check();
      await expect(save).toBeEnabled();
      await save.click();
      await expect(page.getByText("Saved to Library.")).toBeVisible();
      await expect(page.getByRole("link", { name: "Open Library →" })).toHaveAttribute("href", "/");
      await screenshot(page, testInfo, "saved.png", true);
    });
  });

  test("a bundle exported by the library is read back and saved with its media", async ({ page }, testInfo) => {
    const source = await startServe();
    try {
      // A test whose diagram and recordings are stored media, exported as the library does.
      await openStarted(page, source.app);
      const demo = (await (await fetch(source.app.origin + "/demo/metadata.json")).json()) as StoredPackage;
      const bundled = { ...demo, id: "bundled", book: "Bundle Book", test: 4 };
      for (const entry of bundled.sections.listening!.paper.audio!) {
        entry.url = (await (await postAsset(source.app, toneWav(1), "audio/wav")).json()).value.ref;
      }
      const svg = await (await fetch(source.app.origin + "/demo/transport.svg")).arrayBuffer();
      bundled.sections.writing!.tasks[0].image = (await (await postAsset(source.app, Buffer.from(svg), "image/svg+xml")).json()).value.ref;
      await engineValue(source.app, "saveToLibrary", { value: bundled });
      const exported = await postToEngine(source.app, "exportBundle", { id: "bundled" });
      expect(exported.ok).toBe(true);
      const bytes = Buffer.from(await exported.arrayBuffer());
      await page.goto("about:blank");

      await withServe(async ({ app }) => {
        await openSingleSection(page, app);
        await sourceFiles(page).setInputFiles({ name: "Bundle Book-Test-4.borvan.zip", mimeType: "application/zip", buffer: bytes });
        await expect(editor(page)).toHaveValue(/"id": "bundled"/);
        await validate(page);
        // The diagram is shown from the bundle before anything is stored.
        const image = page.locator(".package-preview").getByRole("img", { name: "Writing task image" });
        await expect(image).toBeVisible();
        await expect.poll(() => image.evaluate((element: HTMLImageElement) => element.naturalWidth)).toBeGreaterThan(0);
        const task = page.locator(".package-preview .preview-section").filter({ hasText: "Writing Task 1" });
        await task.screenshot({ path: testInfo.outputPath("bundle-writing-task.png") });
        await saveChecked(page);
        const saved = await engineValue<StoredPackage>(app, "libraryTest", { id: "bundled" });
        const refs = [
          ...saved.sections.listening!.paper.audio!.map((entry) => entry.url),
          saved.sections.writing!.tasks[0].image!,
        ];
        for (const ref of refs) {
          expect(ref).toMatch(/^asset:/);
          expect((await postToEngine(app, "getAssetBlob", { ref })).ok).toBe(true);
        }
        await screenshot(page, testInfo, "bundle-saved.png", true);
      });
    } finally {
      await source.stop();
    }
  });

  test("a file over 300 MB is refused before it is read", async ({ page }) => {
    const folder = await mkdtemp(join(tmpdir(), "tavrin-large-"));
    try {
      // Sparse: the file takes no room and no memory.
      const large = join(folder, "book.pdf");
      execFileSync("truncate", ["-s", "301M", large]);
      await withServe(async ({ app }) => {
        await openSingleSection(page, app);
        const before = await editor(page).inputValue();
        await sourceFiles(page).setInputFiles(large);
        await expect(alertLine(page)).toHaveText("Error: book.pdf is larger than 300 MB. Split it before import.");
        await expect(editor(page)).toHaveValue(before);
      });
    } finally {
      await rm(folder, { recursive: true, force: true });
    }
  });

  test("the original example is loaded, saved and played from the library", async ({ page }, testInfo) => {
    await withServe(async ({ app }) => {
      await openSingleSection(page, app);
      await expect(page.getByRole("link", { name: "Download original example" })).toHaveAttribute("href", "/demo/metadata.json");
      await page.getByRole("button", { name: "Load original example" }).click();
      await expect(editor(page)).toHaveValue(/"id": "original-demo"/);
      await validate(page);
      await saveChecked(page);
      await page.getByRole("link", { name: "Open Library →" }).click();
      const toggle = page.getByRole("button", { name: /^Other tests ?\d+ Tests$/ });
      if ((await toggle.getAttribute("aria-expanded")) !== "true") await toggle.click();
      await page.locator(".library-card").filter({ hasText: "Test 1" }).getByRole("button", { name: "Open →" }).click();
      await page.getByRole("dialog", { name: "Test detail" }).getByRole("button", { name: "Listening", exact: true }).click();
      await page.waitForURL("**/test");
      await expectSoundPlays(page);
      await screenshot(page, testInfo, "demo-listening.png");
    });
  });
});

function postAsset(app: ServedApp, bytes: Buffer, type: string): Promise<Response> {
  return fetch(`${app.origin}/api/putAsset?type=${encodeURIComponent(type)}`, {
    method: "POST",
    headers: { Authorization: `Bearer ${app.token}` },
    body: new Uint8Array(bytes),
  });
}

