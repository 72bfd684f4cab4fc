import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { Page } from "@playwright/test";
import { engineValue, expect, openStarted, startServe, test, type RunningServe } from "./fixtures";
import { openTestScreen, startSampleReading } from "./sampleReading";

// The link between a page and the engine: one open request per page, input
// kept across an engine that was killed and started again, and the page
// lock given up as soon as a browser goes away.

const reconnecting = "Not saved — reconnecting…";
const alreadyOpen = "Already open in another window";

// Requests a page has sent that have not finished, by operation.
function openRequests(page: Page): () => string[] {
  const open = new Map<object, string>();
  page.on("request", (request) => void open.set(request, new URL(request.url()).pathname));
  const done = (request: object) => void open.delete(request);
  page.on("requestfinished", done);
  page.on("requestfailed", done);
  return () => [...open.values()];
}

const screens = [
  { link: "History", heading: "Exam history" },
  { link: "Mistakes", heading: "Mistake notebook" },
  { link: "Library", heading: "Borvan Local Test Simulator" },
];

test.describe("the live link", () => {
  let serves: RunningServe[] = [];
  test.afterEach(async () => {
    for (const serve of serves.reverse()) await serve.stop();
    serves = [];
  });

  test("an idle screen holds one open request, and with four tabs open the screen changes stay quick", async ({
    browser,
  }) => {
    test.setTimeout(180_000);
    const serve = await startServe();
    serves.push(serve);
    const context = await browser.newContext();
    const holder = await context.newPage();
    const open = openRequests(holder);
    await openStarted(holder, serve.app);
    for (let tab = 0; tab < 3; tab++) {
      const other = await context.newPage();
      await other.goto(serve.app.address);
      await expect(other.getByRole("alert")).toHaveText(alreadyOpen);
    }
    await expect.poll(open).toEqual(["/api/link"]);
    // The candidate works in the tab that holds the lock: it is the one in front.
    await holder.bringToFront();

    // Each change of screen is a page load of its own, waited for by what it
    // shows. Held connections stalled such a change for seconds; here each
    // takes about 0.2 s, so a second leaves room for a busy machine.
    const took: number[] = [];
    for (let change = 0; change < 30; change++) {
      const { link, heading } = screens[change % screens.length];
      const started = Date.now();
      await holder.getByRole("navigation", { name: "Screens" }).getByRole("link", { name: link }).click();
      await expect(holder.getByRole("heading", { level: 1, name: heading })).toBeVisible();
      took.push(Date.now() - started);
    }
    console.log(`screen changes with four tabs: median ${took.sort((a, b) => a - b)[15]} ms, slowest ${took[29]} ms`);
    expect(took[29]).toBeLessThan(1000);
    await expect.poll(open).toEqual(["/api/link"]);
    await context.close();
  });

  const typing = [
    {
      section: "Reading",
      open: async (page: Page, serve: RunningServe) => {
        await startSampleReading(page, serve.app);
        await openTestScreen(page, serve.app);
      },
      type: async (page: Page, step: number) => {
        const field = page.getByLabel(`Answer for question ${[7, 8, 9][step]}`, { exact: true });
        await field.fill(["tanker", "Houston", "deck"][step]);
        return field;
      },
      typed: ["tanker", "Houston", "deck"],
      stored: async (serve: RunningServe) => {
        const state = await engineValue<{ state: { session: { responses: Record<string, string> } } }>(
          serve.app,
          "exam.state",
        );
        const { responses } = state.state.session;
        return [responses["7"], responses["8"], responses["9"]];
      },
    },
    {
      section: "Writing",
      open: async (page: Page, serve: RunningServe) => {
        await openStarted(page, serve.app);
        const paper = await page.evaluate(async () => (await (await fetch("/demo/metadata.json")).json()).sections.writing);
        await engineValue(serve.app, "work.startWriting", { paper, options: { mode: "practice" } });
        await page.goto(serve.app.origin + "/writing");
        await expect(page.getByText("Writing · Task 1")).toBeVisible();
      },
      type: async (page: Page, step: number) => {
        const field = page.getByRole("textbox", { name: "Task 1 answer" });
        await field.press("End");
        await page.keyboard.type(["Before the stop. ", "While it was away. ", "After it came back."][step]);
        return field;
      },
      typed: ["Before the stop. While it was away. After it came back."],
      stored: async (serve: RunningServe) => {
        const state = await engineValue<{ state: { session: { essays: [string, string] } } }>(serve.app, "work.state");
        return [state.state.session.essays[0]];
      },
    },
  ];

  for (const { section, open, type, typed, stored } of typing) {
    test(`${section}: what is typed while the engine is killed and started again is stored, and nothing is called saved before it is`, async ({
      browser,
    }) => {
      test.setTimeout(120_000);
      const data = await mkdtemp(join(tmpdir(), "tavrin-link-"));
      let serve = await startServe(data);
      const { port } = new URL(serve.app.origin);
      const context = await browser.newContext();
      const page = await context.newPage();
      try {
        await open(page, serve);
        const indicator = page.locator(".save-status");
        await type(page, 0);
        await expect(indicator).toHaveText("Saved locally");

        await serve.kill();
        await expect(indicator).toHaveText(reconnecting);
        const field = await type(page, 1);
        // Kept on screen, not dropped.
        await expect(field).toHaveValue(section === "Writing" ? /While it was away\. $/ : typed[1]);

        serve = await startServe(data, ["--port", port], serve.app.token);
        // Typed at once, maybe before the page has noticed the new engine.
        await type(page, 2);
        await expect(indicator).toHaveText("Saved locally", { timeout: 30_000 });
        // The indicator says "Saved locally" again only once the engine holds everything typed.
        expect(await stored(serve)).toEqual(typed);

        // And it survives a reload.
        await page.reload();
        await expect(indicator).toHaveText("Saved locally");
        expect(await stored(serve)).toEqual(typed);
      } finally {
        await context.close();
        await serve.stop();
        await rm(data, { recursive: true, force: true });
      }
    });
  }

  test("a browser closed with a test running lets the next browser in at once; a second tab is still refused", async ({
    browser,
  }) => {
    const serve = await startServe();
    serves.push(serve);
    const first = await browser.newContext();
    const running = await first.newPage();
    await startSampleReading(running, serve.app);
    await openTestScreen(running, serve.app);
    // No page goes through its unloading: the browser is simply gone.
    await first.close();

    const next = await browser.newContext();
    const page = await next.newPage();
    await page.goto(serve.app.address);
    await expect(page.getByRole("navigation", { name: "Screens" })).toBeVisible();
    await page.goto(serve.app.origin + "/test");
    await expect(page.getByText("READING · Part 1", { exact: true })).toBeVisible();

    const second = await next.newPage();
    await second.goto(serve.app.address);
    await expect(second.getByRole("alert")).toHaveText(alreadyOpen);
    await next.close();
  });
});
