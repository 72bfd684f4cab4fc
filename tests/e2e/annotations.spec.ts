import type { Locator, Page } from "@playwright/test";
import { expect, test } from "./fixtures";

interface StoredRange {
  start: number;
  end: number;
  part?: number;
}

// Starts the sample Reading paper (its passage image replaced when asked)
// and draws its first part.
// The passage image: a reference as it stands, or a PNG (base64) that is
// stored first, the way an import stores media.
type PassageImage = { ref: string } | { png: string };

async function sitSampleReading(
  page: Page,
  address: string,
  withGroupsHarness: (page: Page) => Promise<void>,
  passageImage?: PassageImage,
) {
  await page.goto(address);
  // An image is stored once the page holds the data, so the page's sweep
  // spares it, and the session refers to it at once.
  await expect(page.getByText("Opening local exam data…")).toBeHidden();
  await withGroupsHarness(page);
  await page.evaluate(async (image) => {
    const harness = window.groupsHarness;
    await harness.callEngine("hydrateExamStore").catch(() => {});
    const paper = await (await fetch("/samples/demo-reading.questions.json")).json();
    const key = await (await fetch("/samples/demo-reading.answers.json")).json();
    if (image !== undefined && "ref" in image) paper.parts[0].passage.image = image.ref;
    if (image !== undefined && "png" in image) {
      const response = await fetch("/api/putAsset?type=image%2Fpng", {
        method: "POST",
        headers: { Authorization: "Bearer " + sessionStorage.getItem("tavrin.token") },
        body: Uint8Array.from(atob(image.png), (c) => c.charCodeAt(0)),
      });
      paper.parts[0].passage.image = ((await response.json()) as { value: { ref: string } }).value.ref;
    }
    await harness.callEngine("exam.start", { paper, key, options: { mode: "practice" } });
    harness.mountSitting();
  }, passageImage);
  await expect(page.getByRole("heading", { name: "Thinking Inside the Box" })).toBeVisible();
}

const stored = (page: Page, field: "highlights" | "notes") =>
  page.evaluate(
    (which) =>
      window.groupsHarness
        .callEngine<{ state: { session: Record<string, StoredRange[]> } }>("exam.state")
        .then(({ state }) => state.session[which].map(({ start, end, part }) => ({ start, end, part }))),
    field,
  );

const passageWord = (page: Page, n: number) => page.locator(`.passage [data-word="${n}"]`);

// A real drag of the mouse from inside one word to inside another, as a
// reader selects. Headless Chromium drops a drag that starts exactly on the
// middle of a character, so the press lands a little left of centre.
async function dragAcross(page: Page, from: Locator, to: Locator) {
  await from.scrollIntoViewIfNeeded();
  const start = (await from.boundingBox())!;
  const end = (await to.boundingBox())!;
  await page.mouse.move(start.x + start.width * 0.4, start.y + start.height / 2);
  await page.mouse.down();
  await page.mouse.move(end.x + end.width / 2, end.y + end.height / 2, { steps: 8 });
  await page.mouse.up();
}

const toolbar = (page: Page) => page.getByRole("toolbar");

test.describe("passage and prompt annotations", () => {
  test("a selection from the middle of one word to the middle of another highlights both and all between, once", async ({
    page,
    app,
    withGroupsHarness,
  }) => {
    await sitSampleReading(page, app.address, withGroupsHarness);
    // "For most of history, loading a ship": words 1 to 4 are "most" … "loading".
    await dragAcross(page, passageWord(page, 1), passageWord(page, 4));
    await expect(toolbar(page).getByRole("button")).toHaveText(["Highlight", "Note"]);
    // The toolbar stays by its words while the pane scrolls under it.
    const before = (await toolbar(page).boundingBox())!;
    await page.locator(".passage").evaluate((passage) => (passage.parentElement!.scrollTop = 30));
    await expect.poll(async () => (await toolbar(page).boundingBox())!.y).toBeCloseTo(before.y - 30, 0);
    await page.keyboard.press("Escape");
    await expect(toolbar(page)).toHaveCount(0);
    // Escape leaves the selection; a press inside it would drag the text.
    await passageWord(page, 10).click();

    await dragAcross(page, passageWord(page, 1), passageWord(page, 4));
    await toolbar(page).getByRole("button", { name: "Highlight" }).click();
    await expect(toolbar(page)).toHaveCount(0);
    expect(await stored(page, "highlights")).toEqual([{ start: 1, end: 4, part: 1 }]);
    for (const n of [1, 2, 3, 4]) await expect(passageWord(page, n)).toHaveClass("highlight");
    await expect(passageWord(page, 0)).not.toHaveClass("highlight");
    await expect(passageWord(page, 5)).not.toHaveClass("highlight");
    // The blanks inside the run are marked too; the ones at its ends are not.
    expect(await page.locator(".passage-paragraph").first().locator("span.highlight").count()).toBe(7);
    expect(await page.evaluate(() => window.getSelection()?.isCollapsed)).toBe(true);

    await dragAcross(page, passageWord(page, 2), passageWord(page, 3));
    await toolbar(page).getByRole("button", { name: "Highlight" }).click();
    await expect.poll(() => stored(page, "highlights")).toEqual([{ start: 1, end: 4, part: 1 }]);
    await page.screenshot({ path: test.info().outputPath("passage-highlight.png") });
  });

  test("a passage word under two notes offers Note 1 and Note 2", async ({ page, app, withGroupsHarness }) => {
    await sitSampleReading(page, app.address, withGroupsHarness);
    await dragAcross(page, passageWord(page, 5), passageWord(page, 8));
    await toolbar(page).getByRole("button", { name: "Note" }).click();
    const text = page.getByPlaceholder("Write your notes here. They save automatically.");
    await expect(text).toBeFocused();
    await text.fill("ships in port");

    await dragAcross(page, passageWord(page, 7), passageWord(page, 10));
    await toolbar(page).getByRole("button", { name: "Note" }).click();
    await expect(page.locator(".notes-panel").getByRole("button", { name: "2", exact: true })).toHaveAttribute("aria-pressed", "true");
    expect(await stored(page, "notes")).toEqual([
      { start: 5, end: 8, part: 1 },
      { start: 7, end: 10, part: 1 },
    ]);
    await expect(passageWord(page, 9)).toHaveClass("has-note");

    await passageWord(page, 7).click();
    await expect(toolbar(page).getByRole("button")).toHaveText(["Note 1", "Note 2"]);
    await toolbar(page).getByRole("button", { name: "Note 1" }).click();
    await expect(text).toHaveValue("ships in port");
    await expect(toolbar(page)).toHaveCount(0);

    await passageWord(page, 5).click();
    await expect(toolbar(page).getByRole("button")).toHaveText(["Open Note"]);
    await page.screenshot({ path: test.info().outputPath("passage-notes.png") });
  });

  test("a highlighted prompt word drops its highlight at once; in the passage it asks first", async ({ page, app, withGroupsHarness }) => {
    await sitSampleReading(page, app.address, withGroupsHarness);
    // Question 4: "McLean first became frustrated with loose cargo …"
    const prompt = page.locator("#q-4 .annotatable");
    await dragAcross(page, prompt.getByText("first", { exact: true }), prompt.getByText("frustrated", { exact: true }));
    await expect(toolbar(page).getByRole("button")).toHaveText(["Highlight", "Note", "×"]);
    await expect(toolbar(page).getByRole("button", { name: "Close annotation toolbar" })).toBeVisible();
    await toolbar(page).getByRole("button", { name: "Highlight" }).click();
    await expect(prompt.getByText("became", { exact: true })).toHaveClass("highlight");
    const [inPrompt] = await stored(page, "highlights");
    expect(inPrompt.end - inPrompt.start).toBe(2);
    expect(inPrompt.start).toBeGreaterThanOrEqual(100_000);

    await prompt.getByText("became", { exact: true }).click();
    await expect.poll(() => stored(page, "highlights")).toEqual([]);
    await expect(toolbar(page)).toHaveCount(0);

    await dragAcross(page, passageWord(page, 20), passageWord(page, 22));
    await toolbar(page).getByRole("button", { name: "Highlight" }).click();
    await passageWord(page, 21).click();
    await expect(toolbar(page).getByRole("button")).toHaveText(["Delete Highlight"]);
    expect(await stored(page, "highlights")).toEqual([{ start: 20, end: 22, part: 1 }]);
    await toolbar(page).getByRole("button", { name: "Delete Highlight" }).click();
    await expect.poll(() => stored(page, "highlights")).toEqual([]);
    await expect(passageWord(page, 21)).not.toHaveClass("highlight");
  });

  test("an image stored nowhere says why, and the rest is drawn", async ({ page, app, withGroupsHarness }) => {
    await sitSampleReading(page, app.address, withGroupsHarness, { ref: "asset:no-such-image" });
    await expect(page.getByRole("alert")).toHaveText("Image unavailable: Error: Missing local file: asset:no-such-image");
    await expect(page.locator("#q-1")).toBeVisible();
    await expect(passageWord(page, 0)).toHaveText("For");
  });

  test("a stored image shows through the engine and enlarges until Escape", async ({ page, app, withGroupsHarness }) => {
    // A 2 × 1 PNG.
    const png = "iVBORw0KGgoAAAANSUhEUgAAAAIAAAABCAYAAAD0In+KAAAADklEQVR4nGP4z8AAQv8BD/kD/YURmXYAAAAASUVORK5CYII=";
    await sitSampleReading(page, app.address, withGroupsHarness, { png });
    const enlarge = page.getByRole("button", { name: "Enlarge Original passage page" });
    await expect(enlarge.getByRole("img", { name: "Original passage page" })).toHaveJSProperty("naturalWidth", 2);
    expect(await enlarge.locator("img").getAttribute("src")).toMatch(/^blob:/);
    await enlarge.click();
    const layer = page.getByRole("dialog", { name: "Original passage page" });
    await expect(layer.getByRole("button", { name: "Close image" })).toBeVisible();
    await page.keyboard.press("Escape");
    await expect(layer).toHaveCount(0);
    // Closing it gives the keyboard back to the button that opened it.
    await expect(enlarge).toBeFocused();
    await enlarge.click();
    await layer.getByRole("button", { name: "Close image" }).click();
    await expect(layer).toHaveCount(0);
  });
});
