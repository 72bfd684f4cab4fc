import { test } from "@playwright/test";
import { startServe, waitForFreeLock } from "../../tests/e2e/fixtures";
import { seedHistory } from "./historySeed";

// How soon the history screen shows its first rows with two thousand stored
// entries: from the start of the navigation to /history until the first
// row's text is painted (Element Timing), the median of several loads. Each
// load is split into what comes before the screen (the page's start-up: lock,
// stores, media sweep), the engine's loadHistory, and the drawing after it.
const entryCount = Number(process.env.TAVRIN_HISTORY_ENTRIES ?? 2000);
const loads = Number(process.env.TAVRIN_PAINT_LOADS ?? 9);

interface Load {
  // Milliseconds from the navigation's start.
  startupDone: number;
  // How long each start-up call took, by operation.
  startupCalls: Record<string, number>;
  historyAsked: number;
  historyAnswered: number;
  firstRowsPainted: number;
  allRowsDrawn: number;
}

declare global {
  interface Window {
    firstRowsPainted: Promise<number>;
  }
}

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

test("history first paint", async ({ page }, testInfo) => {
  const serve = await startServe();
  try {
    const seeding = performance.now();
    await seedHistory(serve.app, entryCount);
    console.log(`seeded ${entryCount} history entries in ${((performance.now() - seeding) / 1000).toFixed(1)} s`);

    await page.addInitScript(() => {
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

    const measured: Load[] = [];
    // The first load warms the engine's and the browser's caches and is not counted.
    for (let i = 0; i <= loads; i++) {
      await page.goto("about:blank");
      await waitForFreeLock(serve.app);
      await page.goto(serve.app.origin + "/history");
      const firstRowsPainted = await page.evaluate(() => window.firstRowsPainted);
      await page.waitForFunction((count) => document.querySelectorAll("tbody tr").length === count, entryCount, { polling: "raf" });
      const load = await page.evaluate((firstRowsPainted) => {
        const request = (operation: string) =>
          performance.getEntriesByType("resource").find((entry) => entry.name.endsWith("/api/" + operation)) as PerformanceResourceTiming;
        const startupCalls = Object.fromEntries(
          (performance.getEntriesByType("resource") as PerformanceResourceTiming[])
            .filter((entry) => entry.name.includes("/api/") && !entry.name.endsWith("/api/loadHistory"))
            .map((entry) => [new URL(entry.name).pathname.slice("/api/".length), entry.responseEnd - entry.requestStart]),
        );
        return {
          startupDone: request("sweepUnreferencedAssets").responseEnd,
          startupCalls,
          historyAsked: request("loadHistory").requestStart,
          historyAnswered: request("loadHistory").responseEnd,
          firstRowsPainted,
          allRowsDrawn: performance.now(),
        };
      }, firstRowsPainted);
      if (i > 0) measured.push(load);
    }

    const figure = (name: Exclude<keyof Load, "startupCalls">) => median(measured.map((load) => load[name]));
    const startupCalls = Object.fromEntries(
      Object.keys(measured[0].startupCalls).map((name) => [name, median(measured.map((load) => load.startupCalls[name] ?? 0))]),
    );
    const summary = {
      entries: entryCount,
      loads,
      firstRowsPaintedMs: figure("firstRowsPainted"),
      startupDoneMs: figure("startupDone"),
      loadHistoryMs: median(measured.map((load) => load.historyAnswered - load.historyAsked)),
      answerToPaintMs: median(measured.map((load) => load.firstRowsPainted - load.historyAnswered)),
      allRowsDrawnMs: figure("allRowsDrawn"),
    };
    console.log("history screen, medians in ms from the navigation's start:");
    console.table(summary);
    console.log("start-up calls, medians in ms:");
    console.table(startupCalls);
    console.log("every load:");
    console.table(measured.map(({ startupCalls: _, ...load }) => Object.fromEntries(Object.entries(load).map(([name, ms]) => [name, Math.round(ms)]))));
    await testInfo.attach("history-paint.json", {
      body: JSON.stringify({ summary, startupCalls, measured }, null, 2),
      contentType: "application/json",
    });
    await page.goto("about:blank");
  } finally {
    await serve.stop();
  }
});
