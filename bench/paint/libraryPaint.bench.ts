import { test, type Page } from "@playwright/test";
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { engineValue, startServe } from "../../tests/e2e/fixtures";
import { seedHistory } from "./historySeed";

// How long from starting tavrin-serve until the library screen is painted,
// with a data folder holding 500 tests and 2,000 history entries, against
// the same with an empty folder, measured alternately in the same run: the
// start-up steps the first screen does not need must not make it wait.
// Each start is a new server on a new port, so Chromium has nothing cached
// for either folder. Painted means the first group (or the empty library's
// notice) reported by Element Timing.
const testCount = Number(process.env.TAVRIN_LIBRARY_TESTS ?? 500);
const entryCount = Number(process.env.TAVRIN_HISTORY_ENTRIES ?? 2000);
const starts = Number(process.env.TAVRIN_PAINT_LOADS ?? 7);

declare global {
  interface Window {
    // When the library was in the document, and when it was painted, in epoch ms.
    libraryShown: Promise<[number, number]>;
  }
}

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
// Milliseconds since the epoch, comparable between this process and the page.
const epochNow = () => performance.timeOrigin + performance.now();

interface DemoPackage {
  id: string;
  book: string;
  test: number;
  title: string;
}

async function seedLibrary(folder: string): Promise<void> {
  const serve = await startServe(folder);
  try {
    const demo = (await (await fetch(`${serve.app.origin}/demo/metadata.json`)).json()) as DemoPackage;
    for (let i = 0; i < testCount; i++) {
      const copy = { ...demo, id: `seeded-${i}`, book: `Quellmoor Borvan ${4 + (i % 18)}`, test: 1 + Math.floor(i / 18), title: `Test ${i}` };
      await engineValue(serve.app, "saveToLibrary", { value: copy });
    }
    await seedHistory(serve.app, entryCount);
  } finally {
    await serve.stop();
  }
}

interface Start {
  // Milliseconds from the server's spawn.
  listening: number;
  shownInDocument: number;
  painted: number;
  overview: number;
}

async function timeStart(page: Page, folder: string): Promise<Start> {
  const spawned = epochNow();
  const serve = await startServe(folder);
  try {
    const listening = epochNow() - spawned;
    await page.goto(serve.app.address);
    const [inDocument, painted] = await page.evaluate(() => window.libraryShown);
    const overview = await page.evaluate(() => {
      const entry = performance.getEntriesByType("resource").find((e) => new URL(e.name).pathname === "/api/libraryOverview") as
        | PerformanceResourceTiming
        | undefined;
      return entry === undefined ? -1 : entry.responseEnd - entry.requestStart;
    });
    await page.goto("about:blank");
    return { listening, shownInDocument: inDocument - spawned, painted: painted - spawned, overview };
  } finally {
    await serve.stop();
  }
}

test("library first paint from start-up", async ({ page }, testInfo) => {
  const full = await mkdtemp(join(tmpdir(), "tavrin-paint-library-"));
  const empty = await mkdtemp(join(tmpdir(), "tavrin-paint-empty-"));
  try {
    const seeding = performance.now();
    await seedLibrary(full);
    console.log(`seeded ${testCount} tests and ${entryCount} history entries in ${((performance.now() - seeding) / 1000).toFixed(1)} s`);
    await page.addInitScript(() => {
      const epoch = (ms: number) => performance.timeOrigin + ms;
      window.libraryShown = new Promise((resolve) => {
        let inDocument = 0;
        const watch = new MutationObserver(() => {
          if (document.querySelector("[elementtiming=library-shown]") === null) return;
          watch.disconnect();
          inDocument = epoch(performance.now());
        });
        watch.observe(document, { subtree: true, childList: true });
        new PerformanceObserver((list) => {
          for (const entry of list.getEntries() as (PerformanceEntry & { identifier: string; renderTime: number; loadTime: number })[])
            if (entry.identifier === "library-shown") resolve([inDocument, epoch(entry.renderTime || entry.loadTime)]);
        }).observe({ type: "element", buffered: true });
      });
    });
    const measured: Record<"full" | "empty", Start[]> = { full: [], empty: [] };
    // One start of each not counted: it warms the disk's cache and Chromium.
    for (let i = 0; i <= starts; i++) {
      for (const [name, folder] of i % 2 === 0 ? ([["full", full], ["empty", empty]] as const) : ([["empty", empty], ["full", full]] as const)) {
        const start = await timeStart(page, folder);
        if (i > 0) measured[name].push(start);
      }
    }
    const figure = (name: "full" | "empty", field: keyof Start) => median(measured[name].map((start) => start[field]));
    const summary = {
      tests: testCount,
      historyEntries: entryCount,
      starts,
      fullPaintedMs: figure("full", "painted"),
      emptyPaintedMs: figure("empty", "painted"),
      ratio: figure("full", "painted") / figure("empty", "painted"),
      fullInDocumentMs: figure("full", "shownInDocument"),
      emptyInDocumentMs: figure("empty", "shownInDocument"),
      fullListeningMs: figure("full", "listening"),
      emptyListeningMs: figure("empty", "listening"),
      fullOverviewMs: figure("full", "overview"),
      emptyOverviewMs: figure("empty", "overview"),
    };
    console.log("start to library painted, medians in ms from the server's spawn:");
    console.table(summary);
    await testInfo.attach("library-paint.json", { body: JSON.stringify({ summary, measured }, null, 2), contentType: "application/json" });
  } finally {
    await rm(full, { recursive: true, force: true });
    await rm(empty, { recursive: true, force: true });
  }
});
