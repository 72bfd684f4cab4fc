import { test, type Page } from "@playwright/test";
import { startServe, waitForFreeLock, type ServedApp } from "../../tests/e2e/fixtures";
import { seedHistory } from "./historySeed";

// How soon the history screen shows its first rows with two thousand stored
// entries: from the start of the navigation to /history until the first
// row's text is painted (Element Timing), the median of several loads. Each
// load is split into what comes before the screen (the page's files and its
// start-up: lock and stores; the media sweep follows the first paint), the
// engine's loadHistory, and the drawing after it. Measured twice: with the files as Chromium asks for them,
// and sent uncompressed.
const entryCount = Number(process.env.TAVRIN_HISTORY_ENTRIES ?? 2000);
const loads = Number(process.env.TAVRIN_PAINT_LOADS ?? 9);

interface Load {
  // Milliseconds from the navigation's start.
  startupDone: number;
  // How long each start-up call took, by operation.
  startupCalls: Record<string, number>;
  historyAsked: number;
  historyAnswered: number;
  // When the first row entered the document, and when the browser reported
  // it painted (headless Chromium reports a presentation some frames late).
  firstRowsInDocument: number;
  firstRowsPainted: number;
  allRowsDrawn: number;
}

declare global {
  interface Window {
    firstRowsInDocument: Promise<number>;
    firstRowsPainted: Promise<number>;
  }
}

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// Opens /history `loads` times after one load that warms the engine's and
// the browser's caches and is not counted.
async function measureLoads(page: Page, app: ServedApp): Promise<Load[]> {
  const measured: Load[] = [];
  for (let i = 0; i <= loads; i++) {
    await page.goto("about:blank");
    await waitForFreeLock(app);
    await page.goto(app.origin + "/history");
    const [firstRowsInDocument, firstRowsPainted] = await page.evaluate(() => Promise.all([window.firstRowsInDocument, window.firstRowsPainted]));
    await page.waitForFunction((count) => document.querySelectorAll("tbody tr").length === count, entryCount, { polling: "raf" });
    const load = await page.evaluate(([firstRowsInDocument, firstRowsPainted]) => {
      const request = (operation: string) =>
        performance.getEntriesByType("resource").find((entry) => entry.name.endsWith("/api/" + operation)) as PerformanceResourceTiming;
      const startupCalls = Object.fromEntries(
        (performance.getEntriesByType("resource") as PerformanceResourceTiming[])
          .filter((entry) => entry.name.includes("/api/") && !entry.name.endsWith("/api/loadHistory"))
          .map((entry) => [new URL(entry.name).pathname.slice("/api/".length), entry.responseEnd - entry.requestStart]),
      );
      return {
        startupDone: request("hydrateWorkSession").responseEnd,
        startupCalls,
        historyAsked: request("loadHistory").requestStart,
        historyAnswered: request("loadHistory").responseEnd,
        firstRowsInDocument,
        firstRowsPainted,
        allRowsDrawn: performance.now(),
      };
    }, [firstRowsInDocument, firstRowsPainted]);
    if (i > 0) measured.push(load);
  }
  return measured;
}

test("history first paint", async ({ page }, testInfo) => {
  const serve = await startServe();
  try {
    const seeding = performance.now();
    await seedHistory(serve.app, entryCount);
    console.log(`seeded ${entryCount} history entries in ${((performance.now() - seeding) / 1000).toFixed(1)} s`);

    await page.addInitScript(() => {
      window.firstRowsInDocument = new Promise((resolve) => {
        const watch = new MutationObserver(() => {
          if (document.querySelector("tbody tr") === null) return;
          watch.disconnect();
          resolve(performance.now());
        });
        watch.observe(document, { subtree: true, childList: true });
      });
      window.firstRowsPainted = new Promise((resolve) => {
        new PerformanceObserver((list) => {
          for (const entry of list.getEntries() as (PerformanceEntry & { identifier: string; renderTime: number; loadTime: number })[])
            if (entry.identifier === "history-first-row") resolve(entry.renderTime || entry.loadTime);
        }).observe({ type: "element", buffered: true });
      });
    });
    // The address keeps the engine's token in the tab for the loads after it.
    await page.goto(serve.app.address);
    await page.getByRole("navigation", { name: "Screens" }).waitFor();

    for (const [mode, encoding] of [
      ["as Chromium asks for the files", null],
      ["files sent uncompressed", "identity"],
    ] as const) {
      // tavrin-serve compresses each file afresh for a browser that accepts
      // Brotli; the window's own scheme sends them as they are, which the
      // second mode comes closer to.
      await page.setExtraHTTPHeaders(encoding === null ? {} : { "Accept-Encoding": encoding });
      const measured = await measureLoads(page, serve.app);
      const figure = (name: Exclude<keyof Load, "startupCalls">) => median(measured.map((load) => load[name]));
      const startupCalls = Object.fromEntries(
        Object.keys(measured[0].startupCalls).map((name) => [name, median(measured.map((load) => load.startupCalls[name] ?? 0))]),
      );
      const summary = {
        entries: entryCount,
        loads,
        firstRowsPaintedMs: figure("firstRowsPainted"),
        firstRowsInDocumentMs: figure("firstRowsInDocument"),
        startupDoneMs: figure("startupDone"),
        loadHistoryMs: median(measured.map((load) => load.historyAnswered - load.historyAsked)),
        answerToDocumentMs: median(measured.map((load) => load.firstRowsInDocument - load.historyAnswered)),
        answerToPaintMs: median(measured.map((load) => load.firstRowsPainted - load.historyAnswered)),
        allRowsDrawnMs: figure("allRowsDrawn"),
      };
      console.log(`history screen, ${mode}: medians in ms from the navigation's start`);
      console.table(summary);
      console.log("start-up calls, medians in ms:");
      console.table(startupCalls);
      console.log("every load:");
      console.table(measured.map(({ startupCalls: _, ...load }) => Object.fromEntries(Object.entries(load).map(([name, ms]) => [name, Math.round(ms)]))));
      await testInfo.attach(`history-paint-${encoding ?? "default"}.json`, {
        body: JSON.stringify({ mode, summary, startupCalls, measured }, null, 2),
        contentType: "application/json",
      });
    }
    await page.goto("about:blank");
  } finally {
    await serve.stop();
  }
});
