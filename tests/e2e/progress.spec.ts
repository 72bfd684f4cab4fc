import type { Page } from "@playwright/test";
import { demoListening, startListening } from "./demoListening";
import { engineValue, expect, startServe, test, type RunningServe } from "./fixtures";
import { engine, startSampleReading } from "./sampleReading";
import { checkSchemes, screenshot } from "./screenChecks";

// Two Reading attempts and one Listening attempt a day apart by the test
// clock, then the band over time on History, a target band, and the result
// measured against it. The last Reading result is left on the results screen.
const day = 86_400_000;

interface Marked {
  state: {
    report: { band: number; questions: { part: number }[]; parts: unknown[] };
    reportDisplay: { formattedBand: string; questions: { prompt: string | null }[] };
  };
}

async function submit(page: Page): Promise<Marked["state"]> {
  return (await engine<Marked>(page, "exam.submit", { endedBy: "manual" })).state;
}

async function sitAll(page: Page, serve: RunningServe): Promise<Marked["state"]> {
  const { app } = serve;
  await startListening(page, app, await demoListening(page, app), "practice");
  await engine(page, "exam.answer", { n: 1, value: "x" });
  await submit(page);
  await engine(page, "exam.reset");
  await engineValue(app, "test.advanceClock", { ms: day });

  await startSampleReading(page, app);
  for (const [n, value] of [
    [1, "D"],
    [4, "TRUE"],
    [7, "tanker"],
  ] as const)
    await engine(page, "exam.answer", { n, value });
  await submit(page);
  await engine(page, "exam.reset");
  await engineValue(app, "test.advanceClock", { ms: day });

  await startSampleReading(page, app);
  for (const [n, value] of [
    [1, "D"],
    [2, "E"],
    [3, "C"],
    [4, "TRUE"],
    [5, "FALSE"],
    [7, "tanker"],
    [8, "Houston"],
  ] as const)
    await engine(page, "exam.answer", { n, value });
  return submit(page);
}

interface Series {
  sections: { section: string; points: { entryId: string; date: number; formattedBand: string; fullLength: boolean }[] }[];
}

test.describe("the band over time and the target band", () => {
  test.use({ viewport: { width: 1280, height: 900 } });

  test("History draws three points a day apart, lists them as a table, and the target reaches the results screen", async ({
    page,
  }, testInfo) => {
    test.setTimeout(180_000);
    const serve = await startServe(undefined, ["--test-clock"]);
    try {
      const last = await sitAll(page, serve);
      const series = await engineValue<Series>(serve.app, "progressSeries");
      const points = series.sections.flatMap(({ section, points }) => points.map((point) => ({ section, ...point })));
      expect(points.map(({ section }) => section)).toEqual(["listening", "reading", "reading"]);
      const dates = points.map(({ date }) => date);
      expect(dates[1] - dates[0]).toBeGreaterThanOrEqual(day);
      expect(dates[2] - dates[1]).toBeGreaterThanOrEqual(day);

      await page.goto(serve.app.origin + "/history");
      const chart = page.getByRole("img", { name: "Band over time" });
      await expect(page.getByRole("heading", { name: "Band over time", level: 2 })).toBeVisible();
      await expect(chart).toBeVisible();
      // Each point's title: the section, the page's local date and the band.
      const titles = await page.evaluate(
        (points) =>
          points.map(
            ({ section, date, formattedBand }) =>
              `${section === "reading" ? "Reading" : "Listening"} · ${new Date(date).toLocaleDateString(undefined, { dateStyle: "medium" })} · Band ${formattedBand}`,
          ),
        points,
      );
      await expect(chart.locator("title")).toHaveText(titles);
      // The sample Reading test is short, the demonstration Listening full.
      await expect(chart.locator(".band-point.hollow")).toHaveCount(2);
      await expect(chart.locator(".band-point.filled")).toHaveCount(1);
      await expect(chart.locator(".band-target")).toHaveCount(0);

      const show = page.getByRole("button", { name: "Show as table" });
      await expect(show).toHaveAttribute("aria-expanded", "false");
      await show.click();
      await expect(show).toHaveAttribute("aria-expanded", "true");
      const bandRows = page.locator(".band-table tbody tr");
      await expect(bandRows).toHaveCount(3);
      await expect(bandRows.locator("td:first-child")).toHaveText(["Listening", "Reading", "Reading"]);
      await expect(bandRows.locator("td:nth-child(3)")).toHaveText(points.map(({ formattedBand }) => formattedBand));

      const target = page.getByRole("combobox", { name: "Target band" });
      await expect(target).toHaveValue("none");
      await expect(target.locator("option")).toHaveText(["None", "4.0", "4.5", "5.0", "5.5", "6.0", "6.5", "7.0", "7.5", "8.0", "8.5", "9.0"]);
      await target.selectOption({ label: "7.0" });
      await expect(chart.locator(".band-target text")).toHaveText("Target 7.0");
      // A horizontal line has no height, so its place stands for its sight:
      // level with band 7 on the grid's line for 7.
      const gridSeven = await chart.locator(".band-grid").nth(7).getAttribute("y1");
      await expect(chart.locator(".band-target line")).toHaveAttribute("y1", gridSeven!);
      await expect(page.locator(".band-legend")).toContainText("Target 7.0");
      await screenshot(page, testInfo, "band-over-time.png", true);
      await checkSchemes(page, testInfo, "band-over-time");

      // Forced colours: one system colour for both lines, told apart by
      // shape; the lines and points stay drawn against the canvas.
      await page.emulateMedia({ forcedColors: "active" });
      const colours = await page.evaluate(() => {
        const style = (selector: string) => getComputedStyle(document.querySelector(selector)!);
        return {
          canvas: style(".band-chart").backgroundColor,
          line: style(".band-line.series-reading").stroke,
          filled: style(".band-point.filled").fill,
          hollow: style(".band-point.hollow").fill,
          target: style(".band-target line").stroke,
          dotted: style(".band-line.series-listening").strokeDasharray,
        };
      });
      expect(colours.line).not.toBe(colours.canvas);
      expect(colours.filled).not.toBe(colours.canvas);
      expect(colours.hollow).toBe(colours.canvas);
      expect(colours.target).not.toBe(colours.canvas);
      expect(await chart.screenshot({ path: testInfo.outputPath("band-over-time-forced.png") })).toBeTruthy();
      await testInfo.attach("band-over-time-forced.png", { path: testInfo.outputPath("band-over-time-forced.png"), contentType: "image/png" });
      await page.emulateMedia({ forcedColors: "none" });

      // The last Reading result, measured against the target.
      await page.goto(serve.app.origin + "/results");
      const remaining = 7 - last.report.band;
      await expect(page.locator(".score-target")).toHaveText(`Target 7.0 · ${remaining > 0 ? `${remaining.toFixed(1)} to go` : "Reached"}`);
      // Every row of the review names its part and its prompt.
      const rows = page.locator(".review-row");
      await expect(rows).toHaveCount(last.report.questions.length);
      const unit = last.report.parts.length === 3 ? "Passage" : "Part";
      const prompts = last.reportDisplay.questions.map(
        ({ prompt }, i) => `${unit} ${last.report.questions[i].part} · ${prompt ?? "Complete the blank in the original question below."}`,
      );
      expect(prompts.filter((line) => !line.endsWith("below.")).length).toBeGreaterThan(0);
      await expect(rows.locator(".review-context")).toHaveText(prompts);
      await checkSchemes(page, testInfo, "results-target");

      // Cleared, the results screen says nothing of a target.
      await engineValue(serve.app, "setTargetBand", { band: null });
      await page.reload();
      await expect(page.getByRole("heading", { name: "Results" })).toBeVisible();
      await expect(page.locator(".score-target")).toHaveCount(0);
    } finally {
      await serve.stop();
    }
  });
});
