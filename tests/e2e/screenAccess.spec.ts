import type { Locator, Page } from "@playwright/test";
import { demoListening, startListening } from "./demoListening";
import { engineValue, expect, openStarted, startServe, test, type ServedApp } from "./fixtures";
import { engine, openTestScreen, startSampleReading } from "./sampleReading";
import { accessibilityFindings, moderateFindings, screenshot } from "./screenChecks";

interface LiveChange {
  text: string;
  // The screen it was said on.
  path: string;
}

// What a screen reader is told: every change of text inside a live region
// (polite, assertive, or a role that is one), reported to the test as it
// happens so that it survives the page leaving for the next screen. A region
// that appears with its text already in it is not counted; screen readers
// do not read it either.
async function recordLiveChanges(page: Page): Promise<LiveChange[]> {
  const changes: LiveChange[] = [];
  await page.exposeBinding("reportLiveChange", ({ page }, text: string) =>
    void changes.push({ text, path: new URL(page.url()).pathname }),
  );
  await page.addInitScript(() => {
    const live =
      '[aria-live]:not([aria-live="off"]), [role="status"]:not([aria-live="off"]), [role="alert"], [role="log"], [role="timer"]:not([aria-live="off"])';
    const last = new WeakMap<Element, string>();
    const report = (window as unknown as { reportLiveChange: (text: string) => void }).reportLiveChange;
    new MutationObserver((records) => {
      const regions = new Set<Element>();
      for (const record of records) {
        const element = record.target instanceof Element ? record.target : record.target.parentElement;
        const region = element?.closest(live);
        if (region) regions.add(region);
      }
      for (const region of regions) {
        const text = (region.textContent ?? "").trim();
        if (text !== "" && text !== last.get(region)) report(text);
        last.set(region, text);
      }
    }).observe(document, { subtree: true, childList: true, characterData: true });
  });
  return changes;
}

// One element as the page draws it, as PNG in base64.
async function pixels(element: Locator): Promise<string> {
  return (await element.screenshot()).toString("base64");
}

// How many pixels of two pictures of the same element differ, read back
// through a canvas of the page.
async function differingPixels(page: Page, first: string, second: string): Promise<number> {
  return page.evaluate(async ([a, b]) => {
    const read = async (data: string) => {
      const image = new Image();
      image.src = "data:image/png;base64," + data;
      await image.decode();
      const canvas = document.createElement("canvas");
      canvas.width = image.width;
      canvas.height = image.height;
      const context = canvas.getContext("2d")!;
      context.drawImage(image, 0, 0);
      return context.getImageData(0, 0, image.width, image.height).data;
    };
    const [one, two] = await Promise.all([read(a), read(b)]);
    if (one.length !== two.length) return Number.MAX_SAFE_INTEGER;
    let differing = 0;
    for (let i = 0; i < one.length; i += 4)
      if (one[i] !== two[i] || one[i + 1] !== two[i + 1] || one[i + 2] !== two[i + 2]) differing++;
    return differing;
  }, [first, second] as const);
}

// The children of a bar lie on one line when every one of them overlaps
// every other vertically, and side by side when none covers another.
async function isOneLine(bar: Locator): Promise<boolean> {
  return bar.evaluate((element) => {
    const boxes = [...element.children]
      .map((child) => child.getBoundingClientRect())
      .filter((box) => box.width > 1 && box.height > 1)
      .sort((one, other) => one.left - other.left);
    const lowestTop = Math.max(...boxes.map((box) => box.top));
    const highestBottom = Math.min(...boxes.map((box) => box.bottom));
    const apart = boxes.every((box, i) => i === 0 || box.left >= boxes[i - 1].right - 0.5);
    return lowestTop < highestBottom && apart;
  });
}

const sidewaysScroll = (page: Page) =>
  page.evaluate(() => document.documentElement.scrollWidth > document.documentElement.clientWidth);

const navQuestion = (page: Page, n: number) =>
  page.getByRole("navigation", { name: "Question navigation" }).getByRole("button", { name: new RegExp(`^Go to question ${n},`) });

async function openWriting(page: Page, app: ServedApp): Promise<void> {
  await openStarted(page, app);
  const paper = await page.evaluate(async () => (await (await fetch("/demo/metadata.json")).json()).sections.writing);
  await engineValue(app, "work.startWriting", { paper, options: { mode: "practice" } });
  await page.goto(app.origin + "/writing");
  await expect(page.getByText("Writing · Task 1")).toBeVisible();
}

test.describe("the exam screens for every reader", () => {
  test("structure: one main, one heading of the first level and one banner; groups are headings under their part", async ({
    page,
    app,
  }, testInfo) => {
    test.setTimeout(180_000);
    const screens: [string, () => Promise<void>][] = [
      [
        "reading",
        async () => {
          await startSampleReading(page, app);
          await openTestScreen(page, app);
        },
      ],
      [
        "listening",
        async () => {
          await startListening(page, app, await demoListening(page, app), "practice");
          await page.goto(app.origin + "/test");
          await expect(page.getByText("LISTENING · Part 1", { exact: true })).toBeVisible();
        },
      ],
    ];
    for (const [name, open] of screens) {
      await open();
      await expect(page.getByRole("main")).toHaveCount(1);
      await expect(page.getByRole("banner")).toHaveCount(1);
      await expect(page.getByRole("heading", { level: 1 })).toHaveText(`${name.toUpperCase()} · Part 1`);
      const groups = page.getByRole("main").getByRole("heading", { level: 3 });
      await expect(groups.first()).toHaveText(/^Questions? \d+(–\d+)?$/);
      await expect(page.getByRole("main").getByRole("heading", { level: 2, name: / 1 questions$/ })).toHaveCount(1);
      // The three schemes, then the largest text in the first.
      for (const [contrast, textSize] of [
        ["bw", "regular"],
        ["wb", "regular"],
        ["yb", "regular"],
        ["bw", "xlarge"],
      ]) {
        await page.evaluate(
          ([scheme, size]) => Object.assign(document.documentElement.dataset, { contrast: scheme, textsize: size }),
          [contrast, textSize],
        );
        expect(await accessibilityFindings(page)).toEqual([]);
        expect(await moderateFindings(page)).toEqual([]);
      }
      await page.evaluate(() => Object.assign(document.documentElement.dataset, { contrast: "bw", textsize: "regular" }));
      await screenshot(page, testInfo, `structure-${name}.png`);
    }

    await page.goto("about:blank");
    const serve = await startServe(undefined, ["--test-clock"]);
    try {
      await openWriting(page, serve.app);
      await expect(page.getByRole("main")).toHaveCount(1);
      await expect(page.getByRole("banner")).toHaveCount(1);
      await expect(page.getByRole("heading", { level: 1 })).toHaveText("Writing · Task 1");
      expect(await accessibilityFindings(page)).toEqual([]);
      expect(await moderateFindings(page)).toEqual([]);
    } finally {
      await page.goto("about:blank");
      await serve.stop();
    }
  });

  test("forced colours: answered, flagged, current, the active part, a highlight and a note each keep a cue of their own", async ({
    page,
    app,
  }, testInfo) => {
    await page.setViewportSize({ width: 1280, height: 800 });
    // Questions 1–6 with the passage, 7–12 in a second part.
    await startSampleReading(page, app, { splitGroupsAt: 2 });
    await page.emulateMedia({ forcedColors: "active" });
    await openTestScreen(page, app);
    expect(await page.evaluate(() => matchMedia("(forced-colors: active)").matches)).toBe(true);
    const call = (operation: string, args: object = {}) => engine(page, operation, args);
    // Nothing focused or hovered: the pictures show the states alone.
    const still = async () => {
      await page.mouse.move(0, 0);
      await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
    };

    // One question's button in each state in turn, so that the number drawn
    // is the same in every picture and only the state differs.
    const button = navQuestion(page, 4);
    await still();
    const states: Record<string, string> = { plain: await pixels(button) };
    await call("exam.answer", { n: 4, value: "TRUE" });
    await expect(button).toHaveAccessibleName("Go to question 4, answered");
    await still();
    states.answered = await pixels(button);
    await call("exam.answer", { n: 4, value: null });
    await call("exam.toggleFlag", { n: 4 });
    await expect(button).toHaveAccessibleName("Go to question 4, not answered, flagged");
    await still();
    states.flagged = await pixels(button);
    await screenshot(page, testInfo, "forced-colours-navigator-flagged.png");
    await call("exam.toggleFlag", { n: 4 });
    await call("exam.setCurrentQuestion", { n: 4 });
    await expect(button).toHaveAttribute("aria-current", "step");
    await expect(button).toHaveAccessibleName("Go to question 4, not answered");
    await still();
    states.current = await pixels(button);
    const names = Object.keys(states);
    for (const [i, one] of names.entries())
      for (const other of names.slice(i + 1))
        expect(await differingPixels(page, states[one], states[other]), `${one} against ${other}`).toBeGreaterThan(12);

    // The active part's button against the same button inactive.
    const second = page.getByRole("button", { name: "Passage 2", exact: true });
    await still();
    const inactive = await pixels(second);
    await call("exam.setActivePart", { part: 2 });
    await expect(page.getByText("READING · Part 2", { exact: true })).toBeVisible();
    await still();
    expect(await differingPixels(page, inactive, await pixels(second))).toBeGreaterThan(100);
    await call("exam.setActivePart", { part: 1 });
    await expect(page.getByText("READING · Part 1", { exact: true })).toBeVisible();

    // Highlighted words and noted ones, against the same paragraph unmarked.
    const paragraph = page.locator(".passage-paragraph").first();
    await still();
    const unmarked = await pixels(paragraph);
    await call("exam.addHighlightRange", { start: 1, end: 4 });
    await expect(paragraph.locator(".highlight").first()).toBeVisible();
    await still();
    const highlighted = await pixels(paragraph);
    expect(await differingPixels(page, unmarked, highlighted)).toBeGreaterThan(200);
    await call("exam.addNoteRange", { start: 6, end: 8 });
    await expect(paragraph.locator(".has-note").first()).toBeVisible();
    await still();
    expect(await differingPixels(page, highlighted, await pixels(paragraph))).toBeGreaterThan(50);
    await screenshot(page, testInfo, "forced-colours-passage.png");
  });

  test("the flag is a shape as well as a fill, at 3:1 or more against what is around it in every scheme", async ({
    page,
    app,
  }) => {
    await startSampleReading(page, app);
    await openTestScreen(page, app);
    await engine(page, "exam.toggleFlag", { n: 2 });
    const flagged = navQuestion(page, 2);
    await expect(flagged).toHaveAccessibleName("Go to question 2, not answered, flagged");
    for (const contrast of ["bw", "wb", "yb"]) {
      await page.evaluate((scheme) => (document.documentElement.dataset.contrast = scheme), contrast);
      const ratios = await flagged.evaluate((element) => {
        const luminance = (colour: string) => {
          const [r, g, b] = colour.match(/[\d.]+/g)!.slice(0, 3).map((part) => {
            const c = Number(part) / 255;
            return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
          });
          return 0.2126 * r + 0.7152 * g + 0.0722 * b;
        };
        const ratio = (one: string, two: string) => {
          const [light, dark] = [luminance(one), luminance(two)].sort((a, b) => b - a);
          return (light + 0.05) / (dark + 0.05);
        };
        const mark = getComputedStyle(element, "::before");
        const fill = getComputedStyle(element).backgroundColor;
        const panel = getComputedStyle(element.closest(".question-nav")!).backgroundColor;
        return { shape: mark.clipPath !== "none" && mark.content !== "none", onFill: ratio(mark.backgroundColor, fill), onPanel: ratio(mark.backgroundColor, panel) };
      });
      expect(ratios.shape, contrast).toBe(true);
      expect(ratios.onFill, contrast).toBeGreaterThanOrEqual(3);
      expect(ratios.onPanel, contrast).toBeGreaterThanOrEqual(3);
    }
  });

  // 640 × 400 is a window of 1280 × 800 zoomed to 200 %.
  for (const [width, height] of [
    [640, 400],
    [1024, 600],
  ])
    test(`reflow at ${width}×${height}: nothing scrolls sideways, the questions keep half the height, the bars one line each`, async ({
      page,
      app,
    }, testInfo) => {
      test.setTimeout(150_000);
      await page.setViewportSize({ width, height });
      const questionsHeight = () => page.locator(".questions-pane").evaluate((pane) => pane.getBoundingClientRect().height);
      const header = page.locator("header.test-header");
      const navigator = page.getByRole("navigation", { name: "Question navigation" });

      await startSampleReading(page, app);
      await openTestScreen(page, app);
      expect(await sidewaysScroll(page)).toBe(false);
      const readingQuestions = await questionsHeight();
      expect(readingQuestions).toBeGreaterThanOrEqual(height / 2);
      expect(await isOneLine(header)).toBe(true);
      expect(await isOneLine(navigator)).toBe(true);
      await screenshot(page, testInfo, `reflow-reading-${width}.png`);
      // The largest text keeps the header on one line too.
      await page.evaluate(() => (document.documentElement.dataset.textsize = "xlarge"));
      expect(await sidewaysScroll(page)).toBe(false);
      expect(await isOneLine(header)).toBe(true);
      await screenshot(page, testInfo, `reflow-reading-largest-${width}.png`);
      await page.evaluate(() => (document.documentElement.dataset.textsize = "regular"));

      // An open note lies over the questions or narrows beside them; the
      // passage keeps its width.
      const passage = page.getByRole("region", { name: "Passage" });
      const passageWidth = (await passage.boundingBox())!.width;
      await header.getByRole("button", { name: "New note" }).click();
      const notes = page.getByRole("complementary", { name: "Notes" });
      await expect(notes).toBeVisible();
      expect((await passage.boundingBox())!.width).toBeGreaterThanOrEqual(passageWidth * 0.9);
      expect(await sidewaysScroll(page)).toBe(false);
      await screenshot(page, testInfo, `reflow-reading-note-${width}.png`);

      // The open menu covers no control it does not own: not the note's ×,
      // not any other.
      await page.getByRole("button", { name: "Options" }).click();
      const menu = page.getByRole("menu", { name: "Options" });
      await expect(menu).toBeVisible();
      const covered = await menu.evaluate((element) => {
        const box = element.getBoundingClientRect();
        const controls = document.querySelectorAll("button, input, select, textarea, a[href], [tabindex]");
        return [...controls]
          .filter((control) => !element.contains(control) && control.checkVisibility())
          .filter((control) => {
            const other = control.getBoundingClientRect();
            return other.width > 0 && other.left < box.right && other.right > box.left && other.top < box.bottom && other.bottom > box.top;
          })
          .map((control) => control.getAttribute("aria-label") ?? control.textContent ?? control.tagName);
      });
      expect(covered).toEqual([]);
      await screenshot(page, testInfo, `reflow-reading-menu-${width}.png`);
      await page.keyboard.press("Escape");
      await expect(menu).toBeHidden();

      await startListening(page, app, await demoListening(page, app), "practice");
      await page.goto(app.origin + "/test");
      await expect(page.getByText("LISTENING · Part 1", { exact: true })).toBeVisible();
      const strip = page.getByRole("region", { name: "Audio" });
      await expect(strip).toBeVisible();
      expect(await sidewaysScroll(page)).toBe(false);
      const listeningQuestions = await questionsHeight();
      console.log(`at ${width}×${height} the questions are ${readingQuestions} px high on Reading, ${listeningQuestions} px on Listening`);
      expect(listeningQuestions).toBeGreaterThanOrEqual(height / 2);
      for (const bar of [header, navigator, strip]) expect(await isOneLine(bar)).toBe(true);
      await screenshot(page, testInfo, `reflow-listening-${width}.png`);

      await page.goto("about:blank");
      const serve = await startServe(undefined, ["--test-clock"]);
      try {
        await openWriting(page, serve.app);
        expect(await sidewaysScroll(page)).toBe(false);
        await screenshot(page, testInfo, `reflow-writing-${width}.png`);
      } finally {
        await page.goto("about:blank");
        await serve.stop();
      }
    });

  test("a quiet screen reader: the final minute of a test is spoken at most four times", async ({ page, app }) => {
    test.setTimeout(150_000);
    // The page's clock is the test's to move; the engine's runs as usual, and
    // the page's countdown never reads it as earlier than its own.
    await page.clock.install();
    const changes = await recordLiveChanges(page);
    await startSampleReading(page, app, { durationSeconds: 75 });
    await openTestScreen(page, app);
    const timer = page.getByRole("timer");
    await expect(timer).toHaveAttribute("aria-live", "off");
    // The start is spoken, politely.
    await expect(page.locator('[aria-live="polite"]').filter({ hasText: /^Time remaining 01:1\d$/ })).toHaveCount(1);

    // Up to a few seconds before the final minute, then through it one
    // second at a time until the test is submitted.
    await page.clock.runFor(10_000);
    await expect(timer).toHaveText(/^Time remaining01:0[1-9]$/);
    const before = changes.length;
    for (let second = 0; second < 80 && page.url().endsWith("/test"); second++) await page.clock.runFor(1000);
    await expect(page).toHaveURL(app.origin + "/results");
    const finalMinute = changes
      .slice(before)
      .filter((change) => change.path === "/test")
      .map((change) => change.text);
    console.log(`the final minute spoke ${finalMinute.length} times: ${JSON.stringify(finalMinute)}`);
    expect(finalMinute.length).toBeLessThanOrEqual(4);
    expect(finalMinute).toEqual(["1 minute left 01:00", "1 minute left 00:30", "1 minute left 00:10", "1 minute left 00:00"]);
  });

  test("a quiet screen reader: typing 100 characters of an essay announces at most three changes", async ({ page }) => {
    const serve = await startServe(undefined, ["--test-clock"]);
    try {
      const changes = await recordLiveChanges(page);
      await openWriting(page, serve.app);
      const answer = page.getByRole("textbox", { name: "Task 1 answer" });
      await expect(page.locator(".save-status")).toHaveText("Saved locally");
      const before = changes.length;
      const text = "The chart compares how commuters travelled to work in two years, by car, bus, train and bicycle.";
      await answer.pressSequentially(text.padEnd(100, "."));
      await expect(page.locator(".word-count")).toHaveText("Words: 17");
      // Once the typing has paused, the count is read, once.
      await expect(page.locator('[aria-live="polite"]').filter({ hasText: /^Words: 17$/ })).toHaveCount(1);
      await expect(page.locator(".save-status")).toHaveText("Saved locally");
      const typing = changes.slice(before).map((change) => change.text);
      console.log(`typing 100 characters announced ${typing.length} changes: ${JSON.stringify(typing)}`);
      expect(typing.length).toBeLessThanOrEqual(3);
      expect(typing).toContain("Words: 17");
    } finally {
      await page.goto("about:blank");
      await serve.stop();
    }
  });
});
