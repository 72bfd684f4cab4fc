import type { Locator, Page, TestInfo } from "@playwright/test";
import { readFile } from "node:fs/promises";
import { join } from "node:path";
import { toneWav } from "./audioFiles";
import { engineValue, expect, openStarted, test, withServe, type ServedApp } from "./fixtures";
import { accessibilityFindings, screenshot } from "./screenChecks";

// The setup pages as an author of papers meets them: files loaded from the
// bundled samples, dropped, chosen and pasted, each checked by the engine as
// it arrives. Every test starts its own server.

const samples = join(__dirname, "../../interface/public/samples");
const sample = (name: string) => readFile(join(samples, name), "utf8");

async function openSetup(page: Page, app: ServedApp, type: "reading" | "listening"): Promise<void> {
  await openStarted(page, app);
  await page.goto(`${app.origin}/setup/${type}`);
  await expect(page.getByRole("heading", { level: 1 })).toHaveText(`Load a ${type === "reading" ? "Reading" : "Listening"} test`);
}

const zone = (page: Page, label: "Questions file" | "Answers file") => page.getByRole("region", { name: label });
const zoneFile = (page: Page, label: "Questions file" | "Answers file") => zone(page, label).locator(".drop-zone-file");
const panel = (page: Page, title: string) => page.locator(".issue-panel").filter({ has: page.getByRole("heading", { name: title, exact: true }) });
const startButton = (page: Page) => page.getByRole("button", { name: "Start test" });
const loadDemo = (page: Page) => page.getByRole("button", { name: "Load demo test" }).click();

// A file dropped on a zone, as the desktop hands it over.
async function dropFile(target: Locator, name: string, text: string): Promise<void> {
  const dataTransfer = await target.page().evaluateHandle(
    ({ name, text }) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([text], name, { type: "application/json" }));
      return transfer;
    },
    { name, text },
  );
  await target.dispatchEvent("dragover", { dataTransfer });
  await target.dispatchEvent("drop", { dataTransfer });
}

async function chooseFile(page: Page, label: "Questions file" | "Answers file", name: string, text: string): Promise<void> {
  const chooser = page.waitForEvent("filechooser");
  await zone(page, label).getByRole("button", { name: "Choose file" }).click();
  await (await chooser).setFiles({ name, mimeType: "application/json", buffer: Buffer.from(text) });
}

// Each scheme is set in the engine and the page opened again, which empties
// it: `arrange` brings back the state to look at.
async function checkSchemes(
  page: Page,
  testInfo: TestInfo,
  app: ServedApp,
  name: string,
  arrange: () => Promise<void>,
): Promise<void> {
  for (const contrast of ["bw", "wb", "yb"]) {
    await engineValue(app, "exam.setContrast", { contrast });
    await page.reload();
    await expect(page.locator("html")).toHaveAttribute("data-contrast", contrast);
    await arrange();
    expect(await accessibilityFindings(page)).toEqual([]);
    await screenshot(page, testInfo, `${name}-${contrast}.png`, true);
  }
  await engineValue(app, "exam.setContrast", { contrast: "bw" });
}

test.describe("the setup pages", () => {
  test("the Reading demo loads, is summed up and starts a test", async ({ page }, testInfo) => {
    await withServe(async ({ app }) => {
      await openSetup(page, app, "reading");
      await expect(page.getByRole("link", { name: "← Back" })).toHaveAttribute("href", "/");
      await expect(
        page.getByText(
          "Both files are validated before the test can start. Nothing is uploaded anywhere — the files are read in your browser.",
        ),
      ).toBeVisible();
      await expect(zone(page, "Questions file")).toContainText("e.g. samples/demo-reading.questions.json");
      await expect(zone(page, "Answers file")).toContainText("e.g. samples/demo-reading.answers.json");
      await expect(page.getByRole("heading", { name: "No test file yet?" })).toBeVisible();
      await expect(
        page.getByText("Load the bundled demo — a complete 12-question Reading test that uses every supported question type."),
      ).toBeVisible();
      await expect(page.getByRole("link", { name: "Questions ↓" })).toHaveAttribute("download", "demo-reading.questions.json");
      await expect(page.getByRole("link", { name: "Answers ↓" })).toHaveAttribute("download", "demo-reading.answers.json");
      await expect(startButton(page)).toBeDisabled();
      await expect(page.getByText("The test opens in fullscreen and the timer starts immediately.", { exact: true })).toBeVisible();
      await checkSchemes(page, testInfo, app, "setup-reading-empty", async () => {
        await expect(page.getByRole("button", { name: "Load demo test" })).toBeEnabled();
      });

      const loaded = async () => {
        await loadDemo(page);
        await expect(zoneFile(page, "Questions file")).toHaveText("✓ demo-reading.questions.json");
        await expect(zoneFile(page, "Answers file")).toHaveText("✓ demo-reading.answers.json");
        await expect(startButton(page)).toBeEnabled();
      };
      await checkSchemes(page, testInfo, app, "setup-reading-loaded", loaded);
      await expect(page.getByRole("heading", { name: "No test file yet?" })).toHaveCount(0);
      await expect(page.locator(".issue-panel")).toHaveCount(0);
      const summary = page.getByRole("region", { name: "Demo Reading: Thinking Inside the Box" });
      await expect(summary.locator("dt")).toHaveText(["Questions", "Passages", "Time"]);
      await expect(summary.locator("dd")).toHaveText(["12", "1", "15 minutes"]);
      await expect(page.getByRole("heading", { name: "Audio" })).toHaveCount(0);

      await startButton(page).click();
      await expect(page).toHaveURL(/\/test$/);
      await expect(page.getByText("Thinking Inside the Box").first()).toBeVisible();
    });
  });

  test("a Reading paper dropped on the Listening page is the wrong type", async ({ page }, testInfo) => {
    await withServe(async ({ app }) => {
      await openSetup(page, app, "listening");
      await expect(page.getByText("The test opens in fullscreen and the timer starts immediately. Audio begins straight away.")).toBeVisible();
      await dropFile(zone(page, "Questions file"), "demo-reading.questions.json", await sample("demo-reading.questions.json"));
      await dropFile(zone(page, "Answers file"), "demo-reading.answers.json", await sample("demo-reading.answers.json"));

      const wrongType = panel(page, "Wrong test type");
      await expect(wrongType.getByRole("heading", { name: "Must fix (1)" })).toBeVisible();
      await expect(wrongType.getByRole("listitem")).toHaveText([
        '• This file is a "reading" test, but you opened the Listening page. Go back and pick reading.',
      ]);
      await expect(zoneFile(page, "Questions file")).toHaveText("✓ demo-reading.questions.json");
      await expect(zoneFile(page, "Answers file")).toHaveText("✓ demo-reading.answers.json");
      await expect(page.getByRole("heading", { name: "No test file yet?" })).toHaveCount(0);
      await expect(startButton(page)).toBeDisabled();
      await screenshot(page, testInfo, "setup-wrong-type.png", true);
    });
  });

  test("a questions file that is not JSON: one finding, the zone marked with its name", async ({ page }, testInfo) => {
    await withServe(async ({ app }) => {
      await openSetup(page, app, "reading");
      const broken = async () => {
        await chooseFile(page, "Questions file", "broken.questions.json", '{ "formatVersion": 1, "type": }');
        await expect(zoneFile(page, "Questions file")).toHaveText("✕ broken.questions.json");
      };
      await checkSchemes(page, testInfo, app, "setup-syntax-error", broken);
      const findings = panel(page, "Questions file");
      await expect(findings.getByRole("heading", { level: 3 })).toHaveText(["Must fix (1)"]);
      await expect(findings.getByRole("listitem")).toHaveCount(1);
      await expect(findings.getByRole("listitem")).toHaveText(/^• Not valid JSON — /);
      await expect(zone(page, "Questions file")).toHaveAttribute("data-status", "error");
      // The sample panel goes once a questions file has been read, even a broken one.
      await expect(page.getByRole("heading", { name: "No test file yet?" })).toHaveCount(0);
      await expect(page.getByRole("region", { name: "Demo Reading: Thinking Inside the Box" })).toHaveCount(0);
      await expect(startButton(page)).toBeDisabled();

      // The next file replaces the slot and its findings.
      await chooseFile(page, "Questions file", "demo-reading.questions.json", await sample("demo-reading.questions.json"));
      await expect(zoneFile(page, "Questions file")).toHaveText("✓ demo-reading.questions.json");
      await expect(page.locator(".issue-panel")).toHaveCount(0);
    });
  });

  test("pasted JSON: blank text is not used, a key without question 3 warns and still starts", async ({ page }, testInfo) => {
    await withServe(async ({ app }) => {
      await openSetup(page, app, "reading");
      await chooseFile(page, "Questions file", "demo-reading.questions.json", await sample("demo-reading.questions.json"));
      const answers = zone(page, "Answers file");
      await answers.getByRole("button", { name: "Paste JSON" }).click();
      const field = answers.getByRole("textbox", { name: "Paste Answers file JSON" });
      await expect(field).toBeFocused();
      await expect(field).toHaveAttribute("placeholder", '{ "formatVersion": 1, … }');
      await expect(field).toHaveAttribute("spellcheck", "false");
      await field.fill("  \n ");
      await answers.getByRole("button", { name: "Use this" }).click();
      await expect(field).toBeVisible();
      await expect(answers.locator(".drop-zone-file")).toHaveCount(0);
      await screenshot(page, testInfo, "setup-paste-open.png", true);

      const key = JSON.parse(await sample("demo-reading.answers.json")) as { answers: Record<string, string> };
      delete key.answers["3"];
      const text = JSON.stringify(key);
      await field.fill(text);
      await answers.getByRole("button", { name: "Use this" }).click();
      await expect(field).toHaveCount(0);
      await expect(zoneFile(page, "Answers file")).toHaveText("✓ pasted JSON");
      await expect(answers.getByRole("button", { name: "Paste JSON" })).toBeVisible();
      const versus = panel(page, "Questions vs answers");
      await expect(versus.getByRole("heading", { level: 3 })).toHaveText(["Worth checking (1)"]);
      await expect(versus.getByRole("listitem")).toHaveText(["• No answer supplied for question 3 — it will be marked incorrect."]);
      await expect(startButton(page)).toBeEnabled();

      // The pasted text is kept for the next opening.
      await answers.getByRole("button", { name: "Paste JSON" }).click();
      await expect(answers.getByRole("textbox", { name: "Paste Answers file JSON" })).toHaveValue(text);
      await answers.getByRole("button", { name: "Cancel" }).click();
      await expect(answers.getByRole("textbox")).toHaveCount(0);
    });
  });

  test("the Listening template's placeholder recordings fail to load and block the start", async ({ page }, testInfo) => {
    await withServe(async ({ app }) => {
      await openSetup(page, app, "listening");
      await expect(
        page.getByText(
          "Load the bundled Listening template. It shows the file structure, but you’ll need to point its “audio” entries at your own recordings before it will start.",
        ),
      ).toBeVisible();
      const rows = page.locator(".setup-recordings li");
      const failed = async () => {
        await loadDemo(page);
        await expect(rows.locator(".setup-recording-mark")).toHaveText(["✕", "✕", "✕", "✕"]);
      };
      await checkSchemes(page, testInfo, app, "setup-listening-template", failed);
      await expect(page.getByRole("heading", { name: "Audio" })).toBeVisible();
      await expect(
        page.getByText("Every recording is buffered before the test starts, because playback cannot be paused once it begins."),
      ).toBeVisible();
      await expect(rows).toHaveText([
        "✕Part 1https://example.com/replace-me/part1-first-half.mp3",
        "✕Part 1https://example.com/replace-me/part1-second-half.mp3",
        "✕Part 2https://example.com/replace-me/part2-first-half.mp3",
        "✕Part 2https://example.com/replace-me/part2-second-half.mp3",
      ]);
      await expect(
        page.getByText("A recording could not be loaded. Check the URL is reachable and allows cross-origin playback."),
      ).toBeVisible();
      const summary = page.getByRole("region", { name: "Listening template" });
      await expect(summary.locator("dt")).toHaveText(["Questions", "Parts", "Time"]);
      await expect(summary.locator("dd")).toHaveText(["6", "2", "34 minutes"]);
      await expect(startButton(page)).toBeDisabled();
    });
  });

  test("recordings that load let a Listening test start; one gone by then fails the start in an alert", async ({ page }) => {
    await withServe(async ({ app }) => {
      await openSetup(page, app, "listening");
      // The recordings stand on a site of the author's; it answers until the
      // test takes it away, and never lets the browser keep a copy.
      let siteUp = true;
      await page.route("**/authors-site/*.wav", (route) =>
        siteUp
          ? route.fulfill({ body: toneWav(1), contentType: "audio/wav", headers: { "Cache-Control": "no-store" } })
          : route.fulfill({ status: 404, body: "gone" }),
      );
      const paper = JSON.parse(await sample("demo-listening.questions.json")) as { audio: { part: number; url: string }[] };
      paper.audio = [1, 2].map((part) => ({ part, url: `/authors-site/part${part}.wav` }));
      const questions = zone(page, "Questions file");
      await questions.getByRole("button", { name: "Paste JSON" }).click();
      await questions.getByRole("textbox", { name: "Paste Questions file JSON" }).fill(JSON.stringify(paper));
      await questions.getByRole("button", { name: "Use this" }).click();
      await chooseFile(page, "Answers file", "demo-listening.answers.json", await sample("demo-listening.answers.json"));

      await expect(page.locator(".setup-recordings .setup-recording-mark")).toHaveText(["✓", "✓"]);
      await expect(page.getByText("A recording could not be loaded.", { exact: false })).toHaveCount(0);
      await expect(startButton(page)).toBeEnabled();

      siteUp = false;
      const alerts: string[] = [];
      page.on("dialog", (dialog) => {
        alerts.push(dialog.message());
        void dialog.accept();
      });
      await startButton(page).click();
      await expect.poll(() => alerts).toEqual(["Error: Cannot play Part 1. Check the attached audio format."]);
      await expect(startButton(page)).toBeEnabled();
      await expect(page).toHaveURL(/\/setup\/listening$/);
      await expect(zoneFile(page, "Questions file")).toHaveText("✓ pasted JSON");
      await expect(zoneFile(page, "Answers file")).toHaveText("✓ demo-listening.answers.json");
    });
  });

  test("the samples and the format guide open as pages of the application", async ({ page }, testInfo) => {
    await withServe(async ({ app }) => {
      await openSetup(page, app, "reading");
      const links: [RegExp, string, string][] = [
        [/^Browse all samples$/, "Sample files", "setup-samples-page.png"],
        [/^Read the file format/, "Questions and answer files", "setup-format-page.png"],
      ];
      for (const [name, heading, shot] of links) {
        const link = page.getByRole("link", { name });
        await expect(link).toHaveAttribute("target", "_blank");
        await expect(link).toHaveAttribute("rel", "noopener");
        const opened = page.context().waitForEvent("page");
        await link.click();
        const other = await opened;
        await expect(other.getByRole("heading", { level: 1 })).toHaveText(heading);
        expect(await accessibilityFindings(other)).toEqual([]);
        await screenshot(other, testInfo, shot, true);
        // Every file the page leads to is served as itself: an unknown path
        // would be answered with the start page.
        for (const href of await other.locator("main a").evaluateAll((found) => found.map((a) => (a as HTMLAnchorElement).href))) {
          const response = await other.request.get(href);
          expect(response.status(), href).toBe(200);
          expect((await response.body()).includes('<div id="app">'), href).toBe(false);
        }
        await other.close();
      }
    });
  });
});
