import type { Page } from "@playwright/test";
import { expect, type ServedApp } from "./fixtures";

// An engine call from inside the page, with the token the page kept.
export function engine<T>(page: Page, operation: string, args: object = {}): Promise<T> {
  return page.evaluate(
    async ({ operation, args }) => {
      const response = await fetch("/api/" + operation, {
        method: "POST",
        headers: { "Content-Type": "application/json", Authorization: "Bearer " + sessionStorage.getItem("tavrin.token") },
        body: JSON.stringify(args),
      });
      const answer = await response.json();
      if (!response.ok) throw new Error(`${operation}: ${JSON.stringify(answer.error)}`);
      return answer.value;
    },
    { operation, args },
  );
}

export interface PaperChanges {
  durationSeconds?: number;
  // Moves the groups from this index on into a second part without a passage.
  splitGroupsAt?: number;
}

// Starts the sample Reading paper in practice mode from the start page, as
// the setup page would, with the display preferences back at their defaults.
export async function startSampleReading(page: Page, app: ServedApp, changes: PaperChanges = {}): Promise<void> {
  await page.goto(app.address);
  await engine(page, "hydrateExamStore");
  await engine(page, "exam.setContrast", { contrast: "bw" });
  await engine(page, "exam.setTextSize", { textSize: "regular" });
  await engine(page, "exam.setSplitRatio", { splitRatio: 0.5 });
  const [paper, key] = await page.evaluate(() =>
    Promise.all(
      ["/samples/demo-reading.questions.json", "/samples/demo-reading.answers.json"].map((path) =>
        fetch(path).then((response) => response.json()),
      ),
    ),
  );
  if (changes.durationSeconds !== undefined) paper.durationSeconds = changes.durationSeconds;
  if (changes.splitGroupsAt !== undefined) {
    const [first] = paper.parts;
    paper.parts.push({ part: 2, groups: first.groups.splice(changes.splitGroupsAt) });
  }
  await engine(page, "exam.start", { paper, key, options: { mode: "practice" } });
}

export async function openTestScreen(page: Page, app: ServedApp): Promise<void> {
  await page.goto(app.origin + "/test");
  await expect(page.getByText("READING · Part 1", { exact: true })).toBeVisible();
}

