import type { Page, TestInfo } from "@playwright/test";
import { readdir, readFile, writeFile } from "node:fs/promises";
import { join } from "node:path";
import { storeAsset, toneWav } from "./audioFiles";
import { chromiumPath, withFakeMicrophone } from "./browserLaunch";
import { engineValue, expect, openStarted, postToEngine, startServe, test, withServe, type ServedApp } from "./fixtures";
import { accessibilityFindings, screenshot } from "./screenChecks";
import { startSampleReading } from "./sampleReading";
import { makeSpeechWav } from "./speech";

// The library as a newcomer meets it: tests imported through the engine, as
// the importer will, then found, opened and started from the screen. Every
// test starts its own server, so each library holds exactly what it shows.

type Paper = { parts: { part: number }[]; audio?: { part: number; url: string; duration?: number }[]; durationSeconds: number };
type Package = {
  id: string;
  book: string;
  test: number;
  module: string;
  sections: { listening?: { paper: Paper; key: unknown }; reading?: { paper: Paper }; writing?: unknown; speaking?: unknown };
};

test.use({ launchOptions: { executablePath: chromiumPath, args: withFakeMicrophone(makeSpeechWav()) } });

async function demoPackage(app: ServedApp): Promise<Package> {
  const response = await fetch(app.origin + "/demo/metadata.json");
  return (await response.json()) as Package;
}

// The demonstration test under another name, its recordings replaced by
// short stored tones so that a Listening start measures them quickly.
async function importAs(
  page: Page,
  app: ServedApp,
  changes: Partial<Package>,
  keep?: string[],
  dropPart?: number,
): Promise<Package> {
  const test = { ...(await demoPackage(app)), ...changes };
  if (keep !== undefined) {
    test.sections = Object.fromEntries(Object.entries(test.sections).filter(([name]) => keep.includes(name)));
  }
  if (dropPart !== undefined) test.sections.listening = withoutPart(test.sections.listening!, dropPart);
  for (const entry of test.sections.listening?.paper.audio ?? []) entry.url = await storeAsset(page, toneWav(1), "audio/wav");
  await engineValue(app, "saveToLibrary", { value: test });
  await engineValue(app, "flushWrites");
  return test;
}

const library = (page: Page) => page.getByRole("main");
const detail = (page: Page) => page.getByRole("dialog", { name: "Test detail" });
// The arrow is drawn, not read: the toggle's name is the label and the count.
const group = (page: Page, label: string) => page.getByRole("button", { name: new RegExp(`^${label} ?\\d+ Tests$`) });

async function openTest(page: Page, groupLabel: string, testNumber: number): Promise<void> {
  const toggle = group(page, groupLabel);
  if ((await toggle.getAttribute("aria-expanded")) !== "true") await toggle.click();
  const card = page
    .locator(".library-group")
    .filter({ has: toggle })
    .locator(".library-card")
    .filter({ hasText: `Test ${testNumber}` });
  await card.getByRole("button", { name: "Open →" }).click();
  await expect(detail(page)).toBeVisible();
}

async function checkSchemes(page: Page, testInfo: TestInfo, app: ServedApp, name: string): Promise<void> {
  for (const contrast of ["bw", "wb", "yb"]) {
    await engineValue(app, "exam.setContrast", { contrast });
    await page.reload();
    await expect(page.locator("html")).toHaveAttribute("data-contrast", contrast);
    await expect(page.getByRole("heading", { name: /^Library/ })).toBeVisible();
    expect(await accessibilityFindings(page)).toEqual([]);
    await screenshot(page, testInfo, `${name}-${contrast}.png`, true);
  }
  await engineValue(app, "exam.setContrast", { contrast: "bw" });
}

test.describe("the library", () => {
  test("an empty library says so and leads to the importer", async ({ page }, testInfo) => {
    await withServe(async ({ app }) => {
      await openStarted(page, app);
      await expect(page.getByRole("heading", { name: "Borvan Local Test Simulator" })).toBeVisible();
      await expect(page.getByRole("heading", { name: "Library 0 Tests" })).toBeVisible();
      await expect(page.getByText("No tests imported yet.")).toBeVisible();
      await expect(page.getByText("Import an Borvan test to start practising.")).toBeVisible();
      await expect(page.getByRole("link", { name: "Import a test" })).toHaveAttribute("href", "/import");
      await expect(page.getByRole("link", { name: "Import your test →" })).toHaveAttribute("href", "/import");
      await expect(page.getByRole("status").filter({ hasText: "Saved locally" })).toBeVisible();
      await checkSchemes(page, testInfo, app, "library-empty");
    });
  });

  test("groups by book in number order, opens a test and starts each section with its options", async ({
    page,
    context,
  }, testInfo) => {
    test.setTimeout(180_000);
    await context.grantPermissions(["microphone"]);
    await withServe(async ({ app }) => {
      await openStarted(page, app);
      await importAs(page, app, { id: "b17", book: "Quellmoor Borvan 17", test: 1 });
      await importAs(page, app, { id: "b9", book: "quellmoor borvan 9", test: 2 }, ["reading"]);
      await importAs(page, app, { id: "b11", book: "Quellmoor Borvan 11", test: 3 }, ["writing", "speaking"]);
      await importAs(page, app, { id: "own", book: "Quellmoor Borvan 3", test: 1 }, ["listening"], 3);
      await page.reload();

      await expect(page.getByRole("heading", { name: "Library 4 Tests" })).toBeVisible();
      const toggles = library(page).locator(".library-group-toggle");
      await expect(toggles).toHaveText([
        "▶Quellmoor Borvan 91 Tests",
        "▶Quellmoor Borvan 111 Tests",
        "▶Quellmoor Borvan 171 Tests",
        "▶Other tests1 Tests",
      ]);
      await expect(page.locator(".library-card")).toHaveCount(0);
      await group(page, "Quellmoor Borvan 11").click();
      await expect(page.locator(".library-card")).toHaveText(["Test 3AcademicWriting · SpeakingOpen →"]);
      await group(page, "Quellmoor Borvan 17").click();
      await expect(page.locator(".library-card").nth(1)).toContainText("Listening · Reading · Writing · Speaking");
      await checkSchemes(page, testInfo, app, "library-groups");

      // A part the paper lacks is refused before anything starts.
      await openTest(page, "Other tests", 1);
      await expect(detail(page).getByRole("button", { name: "Reading · Not imported" })).toBeDisabled();
      await detail(page).getByLabel("Part / Passage").selectOption("3");
      await detail(page).getByRole("button", { name: "Listening", exact: true }).click();
      await expect(detail(page).getByRole("alert")).toHaveText("Error: This part does not exist. Choose all parts.");
      expect((await engineValue<{ state: { phase: string } }>(app, "exam.state")).state.phase).not.toBe("running");
      await screenshot(page, testInfo, "library-detail-refused.png");
      await detail(page).getByRole("button", { name: "← Quellmoor Borvan 3" }).click();
      await expect(detail(page)).toBeHidden();

      // Reading, one passage, untimed: the section's time stays the paper's.
      await openTest(page, "Quellmoor Borvan 17", 1);
      expect(await accessibilityFindings(page)).toEqual([]);
      await screenshot(page, testInfo, "library-detail.png");
      await detail(page).getByLabel("Part / Passage").selectOption("2");
      await detail(page).getByLabel("Untimed").check();
      await detail(page).getByRole("button", { name: "Reading", exact: true }).click();
      await page.waitForURL("**/test");
      const reading = await examSession(app);
      expect(reading.test.parts.map((part) => part.part)).toEqual([2]);
      expect(reading.test.durationSeconds).toBe(3600);
      expect(reading).toMatchObject({ untimed: true, mode: "practice", libraryId: "b17", book: "Quellmoor Borvan 17", testNumber: 1 });
      await engineValue(app, "exam.reset");
      // With its session gone the test screen goes back to the library by itself.
      await expect(page.getByRole("heading", { name: /^Library/ })).toBeVisible();

      // Listening: the recordings are measured before the clock starts.
      await startFromLibrary(page, app, ["Quellmoor Borvan 17", 1], "Listening", "**/test");
      const listening = await examSession(app);
      expect(listening.test.audio!.map((entry) => entry.duration! > 0)).toEqual([true, true, true, true]);
      await engineValue(app, "exam.reset");
      // With its session gone the test screen goes back to the library by itself.
      await expect(page.getByRole("heading", { name: /^Library/ })).toBeVisible();

      await startFromLibrary(page, app, ["Quellmoor Borvan 17", 1], "Writing", "**/writing");
      await expect(page.getByRole("textbox").first()).toBeVisible();
      await engineValue(app, "work.finish");

      await startFromLibrary(page, app, ["Quellmoor Borvan 11", 3], "Speaking", "**/speaking");
      const work = await engineValue<{ state: { session: { kind: string; libraryId: string } } }>(app, "work.state");
      expect(work.state.session).toMatchObject({ kind: "speaking", libraryId: "b11" });
    });
  });

  test("a running Reading test is pointed to, its book alone is open and nothing else starts", async ({ page }) => {
    await withServe(async ({ app }) => {
      await openStarted(page, app);
      await importAs(page, app, { id: "b17", book: "Quellmoor Borvan 17", test: 1 });
      await importAs(page, app, { id: "b9", book: "Quellmoor Borvan 9", test: 1 });
      const start = await engineValue<object>(app, "practiceSection", { id: "b17", section: "reading", part: 0 });
      await engineValue(app, "exam.start", start);
      await page.reload();

      await expect(page.getByText("An exam is in progress.")).toBeVisible();
      await expect(page.getByRole("link", { name: "Resume saved exam →" })).toHaveAttribute("href", "/test");
      await expect(page.getByText("Finish the active exam before starting another. Mock time continues while this page is closed.")).toBeVisible();
      await expect(group(page, "Quellmoor Borvan 17")).toHaveAttribute("aria-expanded", "true");
      await expect(group(page, "Quellmoor Borvan 9")).toHaveAttribute("aria-expanded", "false");
      await openTest(page, "Quellmoor Borvan 17", 1);
      for (const name of ["Listening", "Reading", "Writing", "Speaking", "Start Full Mock Test"]) {
        await expect(detail(page).getByRole("button", { name, exact: true })).toBeDisabled();
      }
      await page.keyboard.press("Escape");
      await expect(detail(page)).toBeHidden();
      await page.getByRole("link", { name: "Resume saved exam →" }).click();
      await page.waitForURL("**/test");
    });
  });

  test("the full mock starts from the panel once its recordings are checked", async ({ page }) => {
    await withServe(async ({ app }) => {
      await openStarted(page, app);
      await importAs(page, app, { id: "b17", book: "Quellmoor Borvan 17", test: 1 });
      await page.reload();
      await openTest(page, "Quellmoor Borvan 17", 1);
      await detail(page).getByRole("button", { name: "Start Full Mock Test" }).click();
      await expect(
        detail(page).getByText(
          "Listening → Reading → Writing. No pause, no answer review between sections. Speaking is taken separately. All audio is checked before the exam starts.",
        ),
      ).toBeVisible();
      await detail(page).getByRole("button", { name: "Start Fullscreen Mock" }).click();
      await page.waitForURL("**/test");
      const run = await engineValue<{ stage: string; test: { id: string } }>(app, "getRecord", { key: "mock.run" });
      expect(run).toMatchObject({ stage: "listening", test: { id: "b17" } });
      await page.goto(app.origin + "/");
      await expect(page.getByRole("link", { name: "Resume saved exam →" })).toHaveAttribute("href", "/mock");
    });
  });

  test("the help dialog explains where the work is kept and the shortcuts", async ({ page }) => {
    await withServe(async ({ app }) => {
      await openStarted(page, app);
      await page.getByRole("button", { name: "Help" }).click();
      const help = page.getByRole("dialog", { name: "Local simulator" });
      await expect(help.locator("p").first()).toHaveText(/^Choose a test and a mode\. Import your own files using Import\./);
      await expect(help).toContainText(
        "Alt/Option + N / P: next / previous question. Alt/Option + F: flag. Shortcuts do not intercept text input.",
      );
      // The keys of a test, readable before one is sat.
      await expect(help.getByRole("table", { name: "Keyboard" })).toBeVisible();
      expect(await accessibilityFindings(page)).toEqual([]);
      await page.keyboard.press("Escape");
      await expect(help).toBeHidden();
    });
  });

  test("an exported bundle downloads, imports into another library and sits the same", async ({ page }) => {
    test.setTimeout(120_000);
    const other = await startServe();
    try {
      await withServe(async ({ app }) => {
        await openStarted(page, app);
        await importAs(page, app, { id: "b17", book: "Quellmoor Borvan 17", test: 1 });
        await page.reload();
        await openTest(page, "Quellmoor Borvan 17", 1);
        await detail(page).getByText("•••").click();
        const download = page.waitForEvent("download");
        await detail(page).getByRole("button", { name: "Export test + media ZIP" }).click();
        const file = await download;
        expect(file.suggestedFilename()).toBe("Quellmoor Borvan 17-Test-1.borvan.zip");
        const bytes = await readFile(await file.path());

        const read = await fetch(`${other.app.origin}/api/readBundle`, {
          method: "POST",
          headers: { Authorization: `Bearer ${other.app.token}` },
          body: bytes,
        });
        expect(read.ok).toBe(true);
        const { value } = (await read.json()) as { value: { package: Package; assets: { ref: string; type: string }[] } };
        // The four stored tones, then the demonstration's diagram from the
        // application's own files, an SVG read back as the PNG it draws.
        expect(value.assets.map((asset) => asset.type)).toEqual([...Array(4).fill("audio/wav"), "image/png"]);
        await engineValue(other.app, "saveToLibraryWithAssets", {
          value: value.package,
          assets: value.assets.map((asset) => asset.ref),
        });
        await page.goto("about:blank");
      });
      await openStarted(page, other.app);
      await startFromLibrary(page, other.app, ["Quellmoor Borvan 17", 1], "Listening", "**/test");
      const listening = await examSession(other.app);
      expect(listening.test.audio!.map((entry) => entry.duration! > 0)).toEqual([true, true, true, true]);
      expect(listening.libraryId).toBe("b17");
    } finally {
      await other.stop();
    }
  });
  test("a backup taken during a Reading test restores it in another library, and a foreign file is refused", async ({
    page,
  }, testInfo) => {
    test.setTimeout(120_000);
    const backup = testInfo.outputPath("backup.sqlite");
    const other = await startServe();
    try {
      await withServe(async ({ app, data }) => {
        await startSampleReading(page, app);
        await engineValue(app, "exam.answer", { n: 1, value: "kept in the backup" });
        await page.goto(app.origin + "/");
        await page.getByRole("button", { name: "Help" }).click();
        const help = page.getByRole("dialog", { name: "Local simulator" });
        await expect(help.getByText("Your data folder:")).toContainText(data);
        const downloading = page.waitForEvent("download");
        await help.getByRole("button", { name: "Back up my data…" }).click();
        const download = await downloading;
        expect(download.suggestedFilename()).toMatch(/^tavrin-backup-\d{4}-\d{2}-\d{2}\.sqlite$/);
        await download.saveAs(backup);
        await expect(help.getByRole("status")).toHaveText("Backup saved.");
        expect((await readFile(backup)).subarray(0, 15).toString()).toBe("SQLite format 3");
        await screenshot(page, testInfo, "library-help-backup.png");
        await page.goto("about:blank");
      });

      await openStarted(page, other.app);
      await page.getByRole("button", { name: "Help" }).click();
      const help = page.getByRole("dialog", { name: "Local simulator" });
      await expect(help.getByText("Your data folder:")).toContainText(other.data);
      // A restore is confirmed first; Cancel leaves the library as it is.
      await help.getByRole("button", { name: "Restore from backup…" }).click();
      const confirm = help.getByRole("group", { name: "Confirm the restore" });
      await expect(confirm).toContainText("Restoring replaces all your current data with the backup.");
      await expect(confirm).toContainText("replaced-");
      await screenshot(page, testInfo, "library-help-restore-confirm.png");
      await confirm.getByRole("button", { name: "Cancel" }).click();
      await expect(confirm).toBeHidden();
      await help.locator("input[type=file]").setInputFiles({
        name: "notes.txt",
        mimeType: "text/plain",
        buffer: Buffer.from("These are my notes, not a backup."),
      });
      await expect(help.getByRole("alert")).toHaveText("Error: notes.txt is not a Tavrin backup. Nothing was restored.");
      expect(await engineValue(other.app, "getRecord", { key: "borvan.session" })).toBeNull();

      await help.getByRole("button", { name: "Restore from backup…" }).click();
      const choosing = page.waitForEvent("filechooser");
      await confirm.getByRole("button", { name: "Choose the backup…" }).click();
      await (await choosing).setFiles(backup);
      // The page names where the replaced data went, then starts again from
      // the library, on the restored data.
      await expect(help.getByRole("status")).toHaveText(
        /^Backup restored\. Your previous data is kept in .*\/replaced-\d{4}-\d{2}-\d{2}-\d{6}\.$/,
      );
      const shown = (await help.getByRole("status").textContent())!;
      await screenshot(page, testInfo, "library-help-restored.png");
      await help.getByRole("button", { name: "Open the restored library" }).click();
      await expect(page.getByRole("link", { name: "Resume saved exam →" })).toHaveAttribute("href", "/test");
      const restored = await engineValue<{ state: { phase: string; session: { responses: Record<string, unknown> } } }>(
        other.app,
        "hydrateExamStore",
      );
      expect(restored.state.phase).toBe("running");
      expect(restored.state.session.responses["1"]).toBe("kept in the backup");
      const replaced = (await readdir(other.data)).filter((name) => name.startsWith("replaced-"));
      expect(replaced).toHaveLength(1);
      expect(shown).toBe("Backup restored. Your previous data is kept in " + join(other.data, replaced[0]) + ".");
    } finally {
      await other.stop();
    }
  });
});

test.describe("undoing a restore", () => {
  // A backup of the library as it stands, saved to `file` as a download would be.
  async function backUpTo(app: ServedApp, file: string): Promise<void> {
    const response = await postToEngine(app, "backUpData");
    expect(response.ok).toBe(true);
    await writeFile(file, Buffer.from(await response.arrayBuffer()));
  }

  async function restoreFrom(page: Page, file: string): Promise<void> {
    const help = page.getByRole("dialog", { name: "Local simulator" });
    await help.getByRole("button", { name: "Restore from backup…" }).click();
    const choosing = page.waitForEvent("filechooser");
    await help.getByRole("group", { name: "Confirm the restore" }).getByRole("button", { name: "Choose the backup…" }).click();
    await (await choosing).setFiles(file);
  }

  const replacedFolders = async (data: string) =>
    (await readdir(data)).filter((name) => name.startsWith("replaced-") || name.startsWith("undone-"));

  test("a backup holding a damaged test is refused; a good restore is undone from the help and the earlier tests come back", async ({
    page,
  }, testInfo) => {
    test.setTimeout(120_000);
    const good = testInfo.outputPath("good.sqlite");
    const damaged = testInfo.outputPath("damaged.sqlite");
    const other = await startServe();
    try {
      await withServe(async ({ app }) => {
        await importAs(page, app, { id: "from-backup", book: "Quellmoor Borvan 9", test: 1 }, ["reading"]);
        await backUpTo(app, good);
        // Stored past the library's checks, as a damaged file or another program would leave it.
        await engineValue(app, "putRecord", { key: "library:broken", value: { id: "broken", title: "Broken test" } });
        await engineValue(app, "flushWrites");
        await backUpTo(app, damaged);
      });

      await importAs(page, other.app, { id: "earlier", book: "Quellmoor Borvan 12", test: 3 }, ["reading"]);
      await openStarted(page, other.app);
      await expect(group(page, "Quellmoor Borvan 12")).toBeVisible();
      await page.getByRole("button", { name: "Help" }).click();
      const help = page.getByRole("dialog", { name: "Local simulator" });
      await expect(help.getByText("Your data folder:")).toContainText(other.data);
      await expect(help.getByRole("button", { name: "Undo the last restore" })).toHaveCount(0);

      // Every stored test is read before anything is replaced.
      await restoreFrom(page, damaged);
      await expect(help.getByRole("alert")).toHaveText(
        "Error: The backup damaged.sqlite is damaged (the test “Broken test” cannot be read). Nothing was restored.",
      );
      expect(await replacedFolders(other.data)).toEqual([]);
      await expect(help.getByRole("button", { name: "Undo the last restore" })).toHaveCount(0);

      await restoreFrom(page, good);
      await expect(help.getByRole("status")).toHaveText(/^Backup restored\./);
      await help.getByRole("button", { name: "Open the restored library" }).click();
      await expect(group(page, "Quellmoor Borvan 9")).toBeVisible();
      await expect(group(page, "Quellmoor Borvan 12")).toHaveCount(0);

      // The undo is offered while the replaced data is kept, and confirmed first.
      await page.getByRole("button", { name: "Help" }).click();
      await help.getByRole("button", { name: "Undo the last restore" }).click();
      const confirm = help.getByRole("group", { name: "Confirm the undo" });
      await expect(confirm).toContainText("Undoing the restore puts back the data it replaced.");
      await screenshot(page, testInfo, "library-help-undo-confirm.png");
      await confirm.getByRole("button", { name: "Cancel" }).click();
      await expect(confirm).toBeHidden();
      await help.getByRole("button", { name: "Undo the last restore" }).click();
      await confirm.getByRole("button", { name: "Undo the restore" }).click();
      await expect(help.getByRole("status")).toHaveText(
        /^The restore was undone\. The data it had put in place is kept in .*\/undone-\d{4}-\d{2}-\d{2}-\d{6}\.$/,
      );
      await help.getByRole("button", { name: "Open the library" }).click();
      await expect(group(page, "Quellmoor Borvan 12")).toBeVisible();
      await expect(group(page, "Quellmoor Borvan 9")).toHaveCount(0);
      expect((await replacedFolders(other.data)).map((name) => name.split("-")[0])).toEqual(["undone"]);

      // Nothing is left to undo.
      await page.getByRole("button", { name: "Help" }).click();
      await expect(help.getByText("Your data folder:")).toContainText(other.data);
      await expect(help.getByRole("button", { name: "Back up my data…" })).toBeVisible();
      await expect(help.getByRole("button", { name: "Undo the last restore" })).toHaveCount(0);
    } finally {
      await other.stop();
    }
  });
});

function withoutPart(section: { paper: Paper; key: unknown }, part: number) {
  return {
    ...section,
    paper: {
      ...section.paper,
      parts: section.paper.parts.filter((entry) => entry.part !== part),
      audio: section.paper.audio?.filter((entry) => entry.part !== part),
    },
  };
}

type Session = { test: Paper; untimed: boolean; mode: string; libraryId: string; book: string; testNumber: number };

async function examSession(app: ServedApp): Promise<Session> {
  const answer = await engineValue<{ state: { session: Session } }>(app, "exam.state");
  return answer.state.session;
}

// From the library page: the test's detail, then the section's button.
async function startFromLibrary(
  page: Page,
  app: ServedApp,
  test: [groupLabel: string, testNumber: number],
  section: string,
  path: string,
): Promise<void> {
  // A page that is already back on the library is not sent there again: two
  // navigations at once would interrupt each other.
  if (new URL(page.url()).pathname !== "/") await page.goto(app.origin + "/");
  await expect(page.getByRole("heading", { name: /^Library/ })).toBeVisible();
  await openTest(page, ...test);
  await detail(page).getByRole("button", { name: section, exact: true }).click();
  await page.waitForURL(path);
}
