import type { Page } from "@playwright/test";
import { mkdir, mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { expectSoundPlays, toneWav } from "./audioFiles";
import {
  engineValue,
  expect,
  openStarted,
  serveWithStorageFaults,
  switchStorageWrites,
  test,
  withServe,
  type ServedApp,
} from "./fixtures";
import { checkSchemes, screenshot } from "./screenChecks";

// The importer's Separate files mode as a user meets it: a whole test from
// its separate files, each classified and reviewed, the details, a preview
// and the import with its media, then sat from the library.

interface PickedFile {
  name: string;
  mimeType: string;
  buffer: Buffer;
}

const json = (name: string, value: unknown): PickedFile => ({
  name,
  mimeType: "application/json",
  buffer: Buffer.from(JSON.stringify(value)),
});

const png = (name: string): PickedFile => ({
  name,
  mimeType: "image/png",
  // A 1 × 1 transparent picture.
  buffer: Buffer.from(
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAQAAAC1HAwCAAAAC0lEQVR42mNkYAAAAAYAAjCB0C8AAAAASUVORK5CYII=",
    "base64",
  ),
});

const recording = (name: string): PickedFile => ({ name, mimeType: "audio/mpeg", buffer: toneWav(6) });

const speaking = {
  title: "Speaking practice",
  part1: ["Where do you live?"],
  cueCard: "Describe a river.",
  part3: ["Why do rivers matter?"],
};

function completePackage(book: string) {
  return {
    formatVersion: 2,
    id: "their-own-id",
    book,
    test: 3,
    module: "General Training",
    title: "Rivers",
    createdAt: 1767225600000,
    sections: { speaking },
  };
}

// A page printed to PDF by the browser: a real PDF with selectable text.
async function printedPdf(page: Page, name: string, lines: string[]): Promise<PickedFile> {
  const printer = await page.context().newPage();
  try {
    await printer.setContent(lines.map((line) => `<p>${line}</p>`).join(""));
    return { name, mimeType: "application/pdf", buffer: await printer.pdf() };
  } finally {
    await printer.close();
  }
}

const filesInput = (page: Page) => page.getByLabel("Full test files", { exact: true });
const folderInput = (page: Page) => page.getByLabel("Full test folder", { exact: true });
const alertLine = (page: Page) => page.getByRole("alert");
const row = (page: Page, name: string) => page.locator(".whole-test-file").filter({ hasText: name });
const card = (page: Page, title: string) => page.locator(".whole-test-card").filter({ has: page.getByRole("heading", { name: new RegExp(`^${title}`) }) });
const fullTestJson = (page: Page) => page.getByRole("textbox", { name: "Full test JSON" });

async function openSeparateFiles(page: Page, app: ServedApp): Promise<void> {
  await openStarted(page, app);
  await page.goto(app.origin + "/import");
  await page.getByRole("tab", { name: "Separate files" }).click();
  await expect(page.getByRole("heading", { name: "Add files" })).toBeVisible();
}

async function idle(page: Page): Promise<void> {
  await expect(page.getByText("Processing locally…")).toHaveCount(0);
}

async function pick(page: Page, files: PickedFile[], count: number): Promise<void> {
  await filesInput(page).setInputFiles(files);
  await expect(page.getByText(count === 1 ? "1 file added" : `${count} files added`)).toBeVisible();
  await idle(page);
}

async function assign(page: Page, name: string, section: string): Promise<void> {
  await row(page, name).getByRole("combobox", { name: "Section" }).selectOption(section);
  await expect(row(page, name)).toContainText("Manually assigned");
}

async function expectStatus(page: Page, section: string, status: string): Promise<void> {
  await expect(card(page, section).getByRole("heading").first()).toHaveText(`${section} ${status}`);
}

async function reviewPreview(page: Page): Promise<void> {
  await page.getByRole("button", { name: "Review test preview" }).click();
  await expect(page.getByText("Validated test preview")).toBeVisible();
  await idle(page);
}

async function importChecked(page: Page): Promise<void> {
  const rights = page.getByRole("checkbox", { name: /^I checked section classification/ });
  if (!(await rights.isChecked())) await rights.check();
  await page.getByRole("button", { name: "Import full test" }).click();
  await idle(page);
}


interface StoredTest {
  id: string;
  book: string;
  test: number;
  module: string;
  sections: { listening?: { paper: { audio?: { part: number; url: string }[] } }; speaking?: unknown };
}

test.describe("Separate files import", () => {
  test("the first example pick is reviewed, completed, previewed, imported and sat from the library", async ({
    page,
  }, testInfo) => {
    test.setTimeout(180_000);
    await withServe(async ({ app }) => {
      await openSeparateFiles(page, app);
      await checkSchemes(page, testInfo, "separate-files-empty");
      const readingPdf = await printedPdf(page, "reading.pdf", ["Harbours of the north", "1. Where is the oldest harbour?"]);
      const listeningPdf = await printedPdf(page, "listening.pdf", ["1. Name of the guide"]);
      await pick(
        page,
        [readingPdf, json("reading_answers.json", { formatVersion: 1, answers: { "1": "Aldeport" } }), listeningPdf, recording("Listening Part 2.mp3"), png("cover.png")],
        5,
      );
      await expectStatus(page, "Reading", "Ready");
      await expectStatus(page, "Listening", "Ready");
      await expectStatus(page, "Writing", "Missing");
      await expectStatus(page, "Speaking", "Missing");
      await expect(row(page, "reading.pdf")).toContainText("95% · File name");
      await expect(row(page, "Listening Part 2.mp3").getByRole("combobox", { name: "Part / Task" })).toHaveValue("2");
      const cover = row(page, "cover.png");
      await expect(card(page, "Unclassified files")).toContainText("cover.png");
      await expect(cover).toContainText("0% · No section clue");
      await expect(cover.getByRole("combobox", { name: "Section" })).toHaveValue("unknown");
      await expect(card(page, "Writing")).toContainText("No files assigned");
      await checkSchemes(page, testInfo, "separate-files-review");

      await page.getByRole("button", { name: "Review test preview" }).click();
      await expect(alertLine(page)).toHaveText("Error: cover.png: classification needs review. Assign a section or Ignore.");
      await assign(page, "cover.png", "ignore");

      // The drafted Listening paper has one part and no answers yet: the
      // recording goes to Part 1 and the answers come as one more file.
      await page.getByRole("button", { name: "Review test preview" }).click();
      await expect(alertLine(page)).toContainText("listening: missing answers for 1.");
      await page.getByRole("button", { name: "Add more files" }).click();
      await pick(page, [json("listening_answers.json", { formatVersion: 1, answers: { "1": "Marta" } })], 6);
      await row(page, "Listening Part 2.mp3").getByRole("combobox", { name: "Part / Task" }).selectOption("1");
      await expect(row(page, "Listening Part 2.mp3")).toContainText("Manually assigned");

      await reviewPreview(page);
      await expect(alertLine(page)).toHaveCount(0);
      await expect(page.locator(".importer-warnings li")).toContainText([
        "reading: extracted text is a draft. Check all questions, answers, passages and task boundaries.",
        "listening: extracted text is a draft. Check all questions, answers, passages and task boundaries.",
      ]);
      await checkSchemes(page, testInfo, "separate-files-preview");

      await importChecked(page);
      await expect(page.getByText("Saved to Library.")).toBeVisible();
      const [stored] = await engineValue<StoredTest[]>(app, "listLibrary");
      const audio = stored.sections.listening?.paper.audio ?? [];
      expect(audio).toHaveLength(1);
      expect(audio[0].url).toMatch(/^asset:/);

      await page.getByRole("link", { name: "Open Library →" }).click();
      const toggle = page.getByRole("button", { name: /^Other tests ?\d+ Tests?$/ });
      if ((await toggle.getAttribute("aria-expanded")) !== "true") await toggle.click();
      await page.locator(".library-card").filter({ hasText: "Test 1" }).getByRole("button", { name: "Open →" }).click();
      await page.getByRole("dialog", { name: "Test detail" }).getByRole("button", { name: "Listening", exact: true }).click();
      await page.waitForURL("**/test");
      await expectSoundPlays(page);
      await screenshot(page, testInfo, "separate-files-sat.png");
    });
  });

  test("a folder pick names files by their paths inside it", async ({ page }, testInfo) => {
    const folder = await mkdtemp(join(tmpdir(), "tavrin-folder-"));
    try {
      const files: Record<string, Buffer> = {
        "Test 4/reading/reading.txt": Buffer.from("A passage.\n1. Where?"),
        "Test 4/listening/audio/Part 3.wav": toneWav(1),
        "Test 4/metadata.json": Buffer.from(JSON.stringify(completePackage("Folder book"))),
      };
      for (const [path, bytes] of Object.entries(files)) {
        await mkdir(dirname(join(folder, path)), { recursive: true });
        await writeFile(join(folder, path), bytes);
      }
      await withServe(async ({ app }) => {
        await openSeparateFiles(page, app);
        await folderInput(page).setInputFiles(join(folder, "Test 4"));
        await expect(page.getByText("3 files added")).toBeVisible();
        await idle(page);
        await expect(card(page, "Reading")).toContainText("Test 4/reading/reading.txt");
        await expect(card(page, "Listening")).toContainText("Test 4/listening/audio/Part 3.wav");
        await expect(row(page, "Part 3.wav").getByRole("combobox", { name: "Part / Task" })).toHaveValue("3");
        await expect(card(page, "Unclassified files")).toContainText("Test 4/metadata.json");
        await expect(page.getByRole("textbox", { name: "Book" })).toHaveValue("Folder book");
        await screenshot(page, testInfo, "separate-files-folder.png", true);
      });
    } finally {
      await rm(folder, { recursive: true, force: true });
    }
  });

  test("files dropped on the zone are added; the zone shows the drag until the pointer leaves it", async ({ page }) => {
    await withServe(async ({ app }) => {
      await openSeparateFiles(page, app);
      const zone = page.locator(".whole-test-drop");
      const dropped = await page.evaluateHandle(() => {
        const transfer = new DataTransfer();
        transfer.items.add(new File(["Task 1: Describe the chart."], "writing.txt", { type: "text/plain" }));
        return transfer;
      });
      await zone.dispatchEvent("dragenter", { dataTransfer: dropped });
      await expect(zone).toHaveClass(/dragging/);
      // Moving onto the zone's own heading is still inside it.
      await zone.dispatchEvent("dragleave", { dataTransfer: dropped, relatedTarget: await page.$(".whole-test-drop h3") });
      await expect(zone).toHaveClass(/dragging/);
      await zone.dispatchEvent("dragleave", { dataTransfer: dropped });
      await expect(zone).not.toHaveClass(/dragging/);
      await zone.dispatchEvent("dragover", { dataTransfer: dropped });
      await zone.dispatchEvent("drop", { dataTransfer: dropped });
      await expect(zone).not.toHaveClass(/dragging/);
      await expect(page.getByText("1 file added")).toBeVisible();
      await expect(card(page, "Writing")).toContainText("writing.txt");
    });
  });

  test("a ZIP is refused here and stages nothing", async ({ page }) => {
    await withServe(async ({ app }) => {
      await openSeparateFiles(page, app);
      await filesInput(page).setInputFiles([
        recording("Listening Part 1.mp3"),
        { name: "bundle.zip", mimeType: "application/zip", buffer: Buffer.from("PK\u0003\u0004") },
      ]);
      await expect(alertLine(page)).toHaveText(
        "Error: Use PDF, DOCX, TXT or JSON for text extraction. Images and audio are attached as local media.",
      );
      await expect(page.getByText(/files? added/)).toHaveCount(0);
      await expect(page.getByRole("heading", { name: "Review detected sections" })).toHaveCount(0);
    });
  });

  test.describe("with storage faults", () => {
    const serve = serveWithStorageFaults();


    test("details come from a shared package; a failed save keeps the draft and stores nothing; a second import needs the replace box", async ({
      page,
    }, testInfo) => {
      test.setTimeout(180_000);
      const app = serve.current.app;
      await openSeparateFiles(page, app);
      await pick(page, [json("metadata.json", completePackage("Quellmoor Borvan 9")), png("Writing Task 1 chart.png")], 2);
      await expect(page.getByRole("textbox", { name: "Title" })).toHaveValue("Rivers");
      await expect(page.getByRole("spinbutton", { name: "Test number" })).toHaveValue("3");
      await expect(page.getByRole("combobox", { name: "Module" })).toHaveValue("General Training");
      await expect(page.getByRole("textbox", { name: "Book" })).toHaveValue("Quellmoor Borvan 9");
      await expectStatus(page, "Speaking", "Missing");
      // Writing has its chart but no text: the chart is set aside.
      await assign(page, "Writing Task 1 chart.png", "ignore");

      await page.getByText("Advanced · Edit structured test data").click();
      await page.getByRole("button", { name: "Prepare structured test data" }).click();
      await expect(fullTestJson(page)).toHaveValue(/"book": "Quellmoor Borvan 9"/);
      await expectStatus(page, "Speaking", "Ready");
      await expect(fullTestJson(page)).not.toHaveValue(/their-own-id/);
      await page.getByRole("textbox", { name: "Book" }).fill("Quellmoor Borvan 10");
      await expect(fullTestJson(page)).toHaveValue(/"book": "Quellmoor Borvan 10"/);
      await checkSchemes(page, testInfo, "separate-files-prepared");
      const prepared = JSON.parse(await fullTestJson(page).inputValue()) as StoredTest;

      await page.getByRole("button", { name: "Import full test" }).click();
      await expect(alertLine(page)).toHaveText("Confirm that you reviewed the files and have the rights to use them.");

      await switchStorageWrites(serve.current, true);
      await importChecked(page);
      await expect(alertLine(page)).toHaveText(/^Import failed; draft preserved\. SQLITE_IOERR[^:]*: .+/);
      await screenshot(page, testInfo, "separate-files-failed.png", true);
      await switchStorageWrites(serve.current, false);
      expect(await engineValue<StoredTest[]>(app, "listLibrary")).toEqual([]);
      await expect(page.getByText("2 files added")).toBeVisible();
      await expect(page.getByRole("textbox", { name: "Book" })).toHaveValue("Quellmoor Borvan 10");
      expect((JSON.parse(await fullTestJson(page).inputValue()) as StoredTest).id).toBe(prepared.id);

      await importChecked(page);
      await expect(page.getByText("Saved to Library.")).toBeVisible();
      const [stored] = await engineValue<StoredTest[]>(app, "listLibrary");
      expect(stored).toMatchObject({ id: prepared.id, book: "Quellmoor Borvan 10", test: 3, module: "General Training" });

      await page.getByRole("button", { name: "Import full test" }).click();
      await expect(alertLine(page)).toHaveText(
        "Import failed; draft preserved. Error: This test ID already exists. Review the replacement option below.",
      );
      await page.getByRole("checkbox", { name: "Replace existing library test" }).check();
      await importChecked(page);
      await expect(page.getByText("Saved to Library.")).toBeVisible();
    });

    test("a storage fault during the save leaves neither the test nor its media", async ({ page }) => {
      test.setTimeout(120_000);
      const app = serve.current.app;
      await openSeparateFiles(page, app);
      const paper = {
        formatVersion: 1,
        type: "listening",
        title: "Listening",
        durationSeconds: 1920,
        parts: [{ part: 1, groups: [{ type: "gap", questions: [{ n: 1, prompt: "Name" }] }] }],
      };
      await pick(page, [json("listening.json", paper), json("listening_answers.json", { formatVersion: 1, answers: { "1": "Marta" } }), recording("Listening Part 1.mp3")], 3);
      await reviewPreview(page);
      await switchStorageWrites(serve.current, true);
      await importChecked(page);
      await expect(alertLine(page)).toHaveText(/^Import failed; draft preserved\. SQLITE_IOERR/);
      await switchStorageWrites(serve.current, false);
      expect(await engineValue<StoredTest[]>(app, "listLibrary")).toEqual([]);
      await page.getByText("Advanced · Edit structured test data").click();
      const text = JSON.parse(await fullTestJson(page).inputValue()) as StoredTest;
      const ref = text.sections.listening?.paper.audio?.[0].url ?? "";
      expect(ref).toMatch(/^asset:/);
      const missing = await fetch(`${app.origin}/api/getAssetBlob?ref=${encodeURIComponent(ref)}`, {
        method: "POST",
        headers: { Authorization: `Bearer ${app.token}` },
      });
      expect(missing.ok).toBe(false);

      await importChecked(page);
      await expect(page.getByText("Saved to Library.")).toBeVisible();
      const stored = await fetch(`${app.origin}/api/getAssetBlob?ref=${encodeURIComponent(ref)}`, {
        method: "POST",
        headers: { Authorization: `Bearer ${app.token}` },
      });
      expect(stored.ok).toBe(true);
    });
  });
});
