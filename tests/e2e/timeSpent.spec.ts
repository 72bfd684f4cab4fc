import type { Page } from "@playwright/test";
import { engineValue, expect, startServe, test } from "./fixtures";
import { engine, openTestScreen, startSampleReading } from "./sampleReading";

// Where the time went: a Reading test sat by the navigator, the step
// shortcut and typed answers while the test clock is moved on, then the
// results screen's time per part and longest questions, which together
// account for the whole time the test ran.
const navQuestion = (page: Page, label: string) => page.getByRole("button", { name: label, exact: true });
const currentStep = (page: Page) => page.locator('.question-nav [aria-current="step"]');

function seconds(clock: string): number {
  const [minutes, rest] = clock.split(":").map(Number);
  return minutes * 60 + rest;
}

test.describe("time per question", () => {
  test.use({ viewport: { width: 1280, height: 900 } });

  test("the results screen shows the time per part and the longest questions, adding up to the time the test ran", async ({
    page,
  }) => {
    test.setTimeout(120_000);
    const serve = await startServe(undefined, ["--test-clock"]);
    try {
      const { app } = serve;
      const advance = (ms: number) => engineValue(app, "test.advanceClock", { ms });
      // Questions 1–6 in part 1, 7–12 in part 2; an hour, so the moved clock never ends it.
      await startSampleReading(page, app, { splitGroupsAt: 2, durationSeconds: 3600 });
      await openTestScreen(page, app);
      const { session } = (await engine<{ state: { session: { startedAt: number } } }>(page, "exam.state")).state;

      await advance(190_000);
      await navQuestion(page, "Go to question 8, not answered").click();
      await expect(currentStep(page)).toHaveText("8");
      await advance(75_000);
      await page.keyboard.press("Alt+KeyN");
      await expect(currentStep(page)).toHaveText("9");
      await advance(30_000);
      // Typing an answer makes its question the current one.
      await page.getByLabel("Answer for question 7", { exact: true }).fill("tanker");
      await expect(currentStep(page)).toHaveText("7");
      await advance(20_000);

      await page.getByRole("button", { name: "Options" }).click();
      await page.getByRole("menuitem", { name: "Submit test" }).click();
      await page.getByRole("dialog", { name: "Submit test" }).getByRole("button", { name: "Submit now" }).click();
      await expect(page).toHaveURL(app.origin + "/results");
      const endedAt = await engineValue<number>(app, "clockNow");

      await expect(page.getByRole("heading", { name: "Time per part", level: 2 })).toBeVisible();
      await expect(page.getByRole("heading", { name: "Longest questions", level: 2 })).toBeVisible();
      const partLines = await page.locator(".time-spent ul li").allTextContents();
      expect(partLines.map((line) => line.split(" · ")[0])).toEqual(["Part 1", "Part 2"]);
      const total = partLines.reduce((sum, line) => sum + seconds(line.split(" · ")[1]), 0);
      // Each part's time is rounded down to the second: two parts lose under two seconds.
      expect(Math.abs(total - (endedAt - session.startedAt) / 1000)).toBeLessThanOrEqual(2);
      expect(seconds(partLines[0].split(" · ")[1])).toBeGreaterThanOrEqual(190);

      const longest = await page.locator(".time-spent ol li").allTextContents();
      expect(longest.map((line) => line.split(" · ")[0])).toEqual(["Question 1", "Question 8", "Question 9", "Question 7"]);
      expect(seconds(longest[0].split(" · ")[1])).toBeGreaterThanOrEqual(190);
    } finally {
      await serve.stop();
    }
  });
});
