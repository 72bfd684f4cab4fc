import type { Page } from "@playwright/test";
import { expect, test } from "./fixtures";

type PreferencesFrom = "engine" | "page";

// The chrome keeps its preferences in the engine's exam store when the engine
// offers one; an engine without it still lets the chrome be drawn and tried.
async function mountChrome(page: Page, address: string, withShellHarness: (page: Page) => Promise<void>) {
  await page.goto(address);
  await withShellHarness(page);
  // Loading the store is the start-up's duty; the chrome only shows it.
  const from: PreferencesFrom = await page.evaluate(() =>
    window.shellHarness.callEngine("hydrateExamStore").then(
      () => "engine" as const,
      () => "page" as const,
    ),
  );
  test.info().annotations.push({ type: "preferences", description: `kept by the ${from}` });
  await page.evaluate((source) => window.shellHarness.mountExamChrome(source), from);
  await expect(page.getByRole("timer")).toHaveText("59:12");
  return from;
}

const rootStyle = (page: Page) =>
  page.evaluate(() => {
    const style = getComputedStyle(document.body);
    return {
      color: style.color,
      background: style.backgroundColor,
      fontFamily: style.fontFamily,
      rootFontSize: getComputedStyle(document.documentElement).fontSize,
      colorScheme: getComputedStyle(document.documentElement).colorScheme,
    };
  });

const choose = async (page: Page, entry: "Contrast" | "Text Size", value: string) => {
  const menu = page.getByRole("menu");
  if (!(await menu.isVisible())) await page.getByRole("button", { name: "Options" }).click();
  if ((await menu.getAttribute("aria-label")) !== entry) {
    if ((await menu.getAttribute("aria-label")) !== "Options") await menu.getByRole("menuitem", { name: "Back" }).click();
    await menu.getByRole("menuitem", { name: entry }).click();
  }
  await menu.getByRole("menuitemradio", { name: value }).click();
  await expect(menu.getByRole("menuitemradio", { name: value })).toHaveAttribute("aria-checked", "true");
};

test.describe("display preferences and exam chrome", () => {
  test("contrast and text size change the whole page at once, and the menu stays open", async ({
    page,
    app,
    withShellHarness,
  }, testInfo) => {
    const from = await mountChrome(page, app.address, withShellHarness);
    const html = page.locator("html");
    expect(await rootStyle(page)).toMatchObject({
      color: "rgb(26, 26, 26)",
      background: "rgb(255, 255, 255)",
      fontFamily: "Arial, Helvetica, sans-serif",
      rootFontSize: "16px",
      colorScheme: "light",
    });

    await page.getByRole("button", { name: "Options" }).click();
    await page.screenshot({ path: testInfo.outputPath("menu-main-bw.png"), clip: { x: 0, y: 0, width: 1280, height: 420 } });

    for (const [label, contrast, text, background] of [
      ["Yellow on black", "yb", "rgb(255, 230, 0)", "rgb(0, 0, 0)"],
      ["White on black", "wb", "rgb(255, 255, 255)", "rgb(0, 0, 0)"],
      ["Black on white", "bw", "rgb(26, 26, 26)", "rgb(255, 255, 255)"],
    ] as const) {
      await choose(page, "Contrast", label);
      await expect(html).toHaveAttribute("data-contrast", contrast);
      expect(await rootStyle(page)).toMatchObject({ color: text, background, colorScheme: contrast === "bw" ? "light" : "dark" });
      await expect(page.getByRole("menu", { name: "Contrast" })).toBeVisible();
      await page.screenshot({
        path: testInfo.outputPath(`menu-contrast-${contrast}.png`),
        clip: { x: 0, y: 0, width: 1280, height: 420 },
      });
    }
    await choose(page, "Contrast", "Yellow on black");

    for (const [label, textSize, rootFontSize, menuWidth] of [
      ["Large", "xlarge", "23.2px", 417.6],
      ["Medium", "large", "19.2px", 345.6],
      ["Small", "regular", "16px", 288],
    ] as const) {
      await choose(page, "Text Size", label);
      await expect(html).toHaveAttribute("data-textsize", textSize);
      expect((await rootStyle(page)).rootFontSize).toBe(rootFontSize);
      // Sizes are relative to the root's: the 18 rem menu grows with it.
      expect((await page.getByRole("menu").boundingBox())?.width).toBeCloseTo(menuWidth, 0);
    }
    await choose(page, "Text Size", "Large");
    await page.screenshot({ path: testInfo.outputPath("chrome-yb-large.png"), fullPage: true });

    if (from === "engine") {
      // The store saved both choices: a new page starts with them.
      await page.reload();
      await withShellHarness(page);
      await page.evaluate(async () => {
        await window.shellHarness.callEngine("hydrateExamStore");
        window.shellHarness.mountExamChrome("engine");
      });
      await expect(html).toHaveAttribute("data-contrast", "yb");
      await expect(html).toHaveAttribute("data-textsize", "xlarge");
    }
  });

  test("the menu closes on its button, a press outside and Escape, and reopens on its main page", async ({
    page,
    app,
    withShellHarness,
  }) => {
    await mountChrome(page, app.address, withShellHarness);
    const options = page.getByRole("button", { name: "Options" });
    const menu = page.getByRole("menu");
    const closings: [string, () => Promise<void>][] = [
      ["button", () => options.click()],
      ["outside", () => page.mouse.click(640, 600)],
      ["Escape", () => page.keyboard.press("Escape")],
    ];
    for (const [, closeIt] of closings) {
      await options.click();
      await expect(options).toHaveAttribute("aria-expanded", "true");
      await menu.getByRole("menuitem", { name: "Contrast" }).click();
      await expect(menu).toHaveAccessibleName("Contrast");
      await closeIt();
      await expect(menu).toBeHidden();
      await expect(options).toHaveAttribute("aria-expanded", "false");
    }
    await options.click();
    await expect(menu.getByRole("menuitem")).toHaveText(["Contrast›", "Text Size›", "Test Instructions", "Submit test"]);

    // The keyboard opens it on its first entry and walks it with the arrows.
    await page.keyboard.press("Escape");
    await expect(options).toBeFocused();
    await page.keyboard.press("Enter");
    await expect(menu.getByRole("menuitem", { name: "Contrast" })).toBeFocused();
    await page.keyboard.press("ArrowUp");
    await expect(menu.getByRole("menuitem", { name: "Submit test" })).toBeFocused();
    await page.keyboard.press("Enter");
    await expect(menu).toBeHidden();
    expect(await page.evaluate(() => window.shellHarness.chromeEvents)).toEqual(["submit"]);
  });

  test("the instructions open in a modal dialog that returns the focus", async ({ page, app, withShellHarness }, testInfo) => {
    await mountChrome(page, app.address, withShellHarness);
    const options = page.getByRole("button", { name: "Options" });
    await options.click();
    await page.getByRole("menuitem", { name: "Test Instructions" }).click();
    const dialog = page.getByRole("dialog", { name: "Test instructions" });
    await expect(dialog).toBeVisible();
    await expect(dialog.locator(".exam-dialog-body")).toHaveText(
      "Your work saves locally. Writing uses one 60-minute timer across both tasks. Speaking is a practice simulator, not an official examiner. Mock has no pause or re-recording. Use Settings for text size and contrast. Alt/Option + N / P changes questions outside text fields; Alt/Option + F flags a Reading or Listening question.",
    );
    // Everything behind the dialog is out of reach of the pointer.
    const behind = await page.evaluate(() => {
      const box = document.querySelector(".options-button")!.getBoundingClientRect();
      return document.elementFromPoint(box.x + box.width / 2, box.y + box.height / 2)?.closest(".options-button") !== null;
    });
    expect(behind).toBe(false);
    await page.screenshot({ path: testInfo.outputPath("instructions-dialog-bw.png") });

    await page.keyboard.press("Escape");
    await expect(dialog).toBeHidden();
    await expect(options).toBeFocused();

    await options.click();
    await page.getByRole("menuitem", { name: "Test Instructions" }).click();
    await dialog.getByRole("button", { name: "Close" }).click();
    await expect(dialog).toBeHidden();
    await expect(options).toBeFocused();
  });

  test("a dialog asks its screen to close on Escape, again and again, and on the backdrop", async ({
    page,
    app,
    withShellHarness,
  }) => {
    await page.goto(app.address);
    await withShellHarness(page);
    await page.evaluate(() => window.shellHarness.mountCountingDialog());
    const dialog = page.getByRole("dialog", { name: "Submit test" });
    await expect(dialog).toBeVisible();

    // The browser would close a modal dialog on a second Escape with no
    // click in between; the screen alone decides here.
    for (let round = 0; round < 3; round++) await page.keyboard.press("Escape");
    await expect(dialog).toBeVisible();
    expect(await page.evaluate(() => window.shellHarness.chromeEvents)).toEqual(["close", "close", "close"]);

    const box = (await dialog.boundingBox())!;
    await page.mouse.click(box.x + box.width / 2, box.y + box.height - 5);
    await page.mouse.click(box.x + 20, box.y + box.height + 40);
    expect(await page.evaluate(() => window.shellHarness.chromeEvents)).toHaveLength(4);
    await expect(dialog).toBeVisible();
  });

  test("the full-screen notice brings the page back to full screen; the bar links the screens", async ({
    page,
    app,
    withShellHarness,
  }) => {
    await mountChrome(page, app.address, withShellHarness);
    await expect(page.getByText("You have exited full-screen mode.")).toBeVisible();
    await page.getByRole("button", { name: "Start Fullscreen" }).click();
    await expect(page.getByText("You have exited full-screen mode.")).toBeHidden();

    await expect(page.getByRole("link", { name: "Borvan Simulator" })).toHaveAttribute("href", "/");
    const screens = page.getByRole("navigation", { name: "Screens" }).getByRole("link");
    await expect(screens).toHaveText(["Library", "History", "Mistakes", "Import"]);
    expect(await screens.evaluateAll((links) => links.map((link) => link.getAttribute("href")))).toEqual([
      "/",
      "/history",
      "/mistakes",
      "/import",
    ]);
    await expect(screens.first()).toHaveAttribute("aria-current", "page");
  });
});
