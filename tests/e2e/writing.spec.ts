import type { Page } from "@playwright/test";
import { mkdtemp, readFile, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { engineValue, expect, openStarted, startServe, test, type RunningServe, type ServedApp } from "./fixtures";
import { accessibilityFindings, screenshot } from "./screenChecks";

// Every test here starts its own server, most with the test clock.
interface WritingPaper {
  title: string;
  durationSeconds: number;
  tasks: { prompt: string; image?: string; minWords?: number }[];
}

async function demoWriting(page: Page): Promise<WritingPaper> {
  return page.evaluate(async () => (await (await fetch("/demo/metadata.json")).json()).sections.writing);
}

async function openWriting(page: Page, app: ServedApp, options: object, paper?: WritingPaper): Promise<WritingPaper> {
  await openStarted(page, app);
  const writing = paper ?? (await demoWriting(page));
  await engineValue(app, "work.startWriting", { paper: writing, options });
  await page.goto(app.origin + "/writing");
  await expect(page.getByText("Writing · Task 1")).toBeVisible();
  return writing;
}

const answer = (page: Page, task: 1 | 2) => page.getByRole("textbox", { name: `Task ${task} answer` });
const timer = (page: Page) => page.getByRole("timer");

async function storedEssays(app: ServedApp): Promise<[string, string]> {
  return (await engineValue<{ state: { session: { essays: [string, string] } } }>(app, "work.state")).state.session.essays;
}

test.describe("the Writing screen", () => {
  test("practice: the tasks, live counts, switching, pause, the submit dialog and the exports", async ({ page }, testInfo) => {
    test.setTimeout(120_000);
    const serve = await startServe(undefined, ["--test-clock"]);
    try {
      await openWriting(page, serve.app, { mode: "practice" });
      await expect(page.getByRole("heading", { name: "WRITING TASK 1" })).toBeVisible();
      await expect(page.getByText("Spend about 20 minutes on this task. Write at least 150 words.")).toBeVisible();
      await expect(page.getByRole("img", { name: "Academic Writing task visual" })).toBeVisible();
      // No browser or extension may correct or check the candidate's writing.
      for (const [name, value] of [
        ["spellcheck", "false"],
        ["autocorrect", "off"],
        ["autocapitalize", "off"],
        ["autocomplete", "off"],
        ["data-gramm", "false"],
        ["data-gramm_editor", "false"],
        ["data-enable-grammarly", "false"],
      ])
        await expect(answer(page, 1)).toHaveAttribute(name, value);

      // Spaces and punctuation alone are no words.
      await answer(page, 1).pressSequentially(" ... — , ! ");
      await expect(page.locator(".word-count")).toHaveText("Words: 0");
      await answer(page, 1).fill("The chart shows how 1,500 commuters travelled in 2004 and 2024.");
      await expect(page.locator(".word-count")).toHaveText("Words: 11");
      await expect(page.getByRole("button", { name: "Task 1 · 11 words" })).toBeVisible();
      await page.getByRole("button", { name: "Task 2 · 0 words" }).click();
      await expect(page.getByText("Writing · Task 2")).toBeVisible();
      await expect(page.getByText("Spend about 40 minutes on this task. Write at least 250 words.")).toBeVisible();
      await answer(page, 2).fill("Cars should not be banned.");
      await expect(page.getByRole("button", { name: "Task 2 · 5 words" })).toBeVisible();
      await page.getByRole("button", { name: "Task 1 · 11 words" }).click();
      await expect(answer(page, 1)).toHaveValue("The chart shows how 1,500 commuters travelled in 2004 and 2024.");
      await expect.poll(() => storedEssays(serve.app)).toEqual([
        "The chart shows how 1,500 commuters travelled in 2004 and 2024.",
        "Cars should not be banned.",
      ]);
      await screenshot(page, testInfo, "writing-task1.png");
      expect(await accessibilityFindings(page)).toEqual([]);

      // A pause stops the clock: after resuming, what is left is what was left.
      await expect(timer(page)).toHaveText(/^59:\d\d$/);
      await page.getByRole("button", { name: "Pause" }).click();
      await expect(timer(page)).toHaveText("Paused");
      await expect(page.getByText("Practice paused.")).toBeVisible();
      await expect(answer(page, 1)).toBeHidden();
      await engineValue(serve.app, "test.advanceClock", { ms: 600_000 });
      await page.getByRole("button", { name: "Resume" }).click();
      await expect(timer(page)).toHaveText(/^59:\d\d$/);

      // The dialog closes without submitting, then submits.
      await page.getByRole("button", { name: "Submit Writing" }).click();
      await expect(page.getByText("Task 1: 11 words. Task 2: 5 words. Submission ends this section.")).toBeVisible();
      await page.keyboard.press("Escape");
      await expect(page.getByRole("dialog")).toHaveCount(0);
      await expect(answer(page, 1)).toBeVisible();
      await page.getByRole("button", { name: "Submit Writing" }).click();
      await page.getByRole("button", { name: "Save and submit" }).click();
      await expect(page.getByRole("heading", { name: "Writing saved" })).toBeVisible();
      await expect(page.getByText("No automated Borvan band is assigned. Your essays are available in History.")).toBeVisible();
      await expect(page.getByText("Task 1: 11 words · Task 2: 5 words")).toBeVisible();
      await expect(page.getByRole("link", { name: "View History" })).toHaveAttribute("href", "/history");

      for (const [button, name, heading] of [
        ["Export TXT", "Academic_Writing.txt", "Task 1\n"],
        ["Export Markdown", "Academic_Writing.md", "## Task 1\n"],
      ]) {
        const downloading = page.waitForEvent("download");
        await page.getByRole("button", { name: button }).click();
        const download = await downloading;
        expect(download.suggestedFilename()).toBe(name);
        const text = await readFile((await download.path())!, "utf8");
        expect(text.startsWith(heading + "The chart shows how 1,500 commuters travelled in 2004 and 2024.\nWords: 11")).toBe(true);
      }

      // A failed export says so in a blocking alert.
      await page.route("**/api/exportEssays?*", (route) =>
        route.fulfill({ status: 500, contentType: "application/json", body: JSON.stringify({ error: { kind: "Error", message: "disk gone" } }) }),
      );
      const alerted = page.waitForEvent("dialog");
      await page.getByRole("button", { name: "Export TXT" }).click();
      const dialog = await alerted;
      expect(dialog.message()).toBe("Export failed: Error: disk gone");
      await dialog.dismiss();
    } finally {
      await serve.stop();
    }
  });

  test("mock: no pause, and the end of the time submits without the dialog", async ({ page }) => {
    const serve = await startServe(undefined, ["--test-clock"]);
    try {
      await openWriting(page, serve.app, { mode: "mock" });
      await expect(page.getByRole("button", { name: "Pause" })).toHaveCount(0);
      await answer(page, 1).fill("Written under the clock.");
      await expect.poll(async () => (await storedEssays(serve.app))[0]).toBe("Written under the clock.");
      await page.getByRole("button", { name: "Submit Writing" }).click();
      await expect(page.getByRole("dialog")).toBeVisible();
      await engineValue(serve.app, "test.advanceClock", { ms: 3_600_000 });
      await expect(page.getByRole("heading", { name: "Writing saved" })).toBeVisible({ timeout: 30_000 });
      await expect(page.getByText("Task 1: 4 words · Task 2: 0 words")).toBeVisible();
    } finally {
      await serve.stop();
    }
  });

  test("untimed practice never submits by itself and still pauses", async ({ page }) => {
    const serve = await startServe(undefined, ["--test-clock"]);
    try {
      await openWriting(page, serve.app, { mode: "practice", untimed: true });
      await expect(timer(page)).toHaveText("Untimed");
      await engineValue(serve.app, "test.advanceClock", { ms: 7_200_000 });
      await page.reload();
      await expect(timer(page)).toHaveText("Untimed");
      await expect(answer(page, 1)).toBeVisible();
      await page.getByRole("button", { name: "Pause" }).click();
      await expect(page.getByText("Practice paused.")).toBeVisible();
    } finally {
      await serve.stop();
    }
  });

  test("with no Writing test, the screen returns to the library", async ({ page }) => {
    const serve = await startServe();
    try {
      await openStarted(page, serve.app);
      await page.goto(serve.app.origin + "/writing");
      await expect(page).toHaveURL(serve.app.origin + "/");
      const speaking = await page.evaluate(async () => (await (await fetch("/demo/metadata.json")).json()).sections.speaking);
      await engineValue(serve.app, "work.startSpeaking", { paper: speaking, options: { mode: "practice" } });
      await page.goto(serve.app.origin + "/writing");
      await expect(page).toHaveURL(serve.app.origin + "/");
    } finally {
      await serve.stop();
    }
  });

  test("a long essay typed quickly: everything acknowledged before a forced quit is back", async ({ page }) => {
    test.setTimeout(240_000);
    const data = await mkdtemp(join(tmpdir(), "tavrin-writing-"));
    let serve: RunningServe = await startServe(data);
    try {
      await openWriting(page, serve.app, { mode: "practice" });
      // The essays each acknowledged update carried, newest last.
      const acknowledged: string[] = [];
      page.on("requestfinished", async (request) => {
        if (new URL(request.url()).pathname !== "/api/work.update") return;
        const patch = (request.postDataJSON() as { patch: { essays?: [string, string] } }).patch;
        if (patch.essays !== undefined && (await request.response())?.ok()) acknowledged.push(patch.essays[0]);
      });
      // 10,000 words, typed as a fast typist's bursts: the page stores every
      // one of them as it comes.
      const words = Array.from({ length: 10_000 }, (_, i) => ["exam", "river", "travel", "city", "public"][i % 5] + i);
      const bursts = 200;
      const perBurst = words.length / bursts;
      const killAfter = 60 + Math.floor(Math.random() * 120);
      for (let burst = 0; burst < bursts; burst++) {
        const text = words.slice(burst * perBurst, (burst + 1) * perBurst).join(" ") + " ";
        await answer(page, 1).press("End");
        await page.keyboard.insertText(text);
        if (burst === killAfter) break;
      }
      await serve.kill();
      const last = acknowledged.length === 0 ? "" : acknowledged.reduce((a, b) => (b.length > a.length ? b : a));

      serve = await startServe(data);
      await openStarted(page, serve.app);
      const [essay] = await storedEssays(serve.app);
      expect(essay.length).toBeGreaterThanOrEqual(last.length);
      expect(essay.startsWith(last)).toBe(true);
      expect(last.split(" ").length).toBeGreaterThan(1000);
    } finally {
      await serve.stop();
      await rm(data, { recursive: true, force: true });
    }
  });
});
