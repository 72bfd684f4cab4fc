import AxeBuilder from "@axe-core/playwright";
import { expect, type Page, type TestInfo } from "@playwright/test";

// Serious and critical findings only. The brand mark's colour is fixed by the
// design and is a logotype, which the contrast rules exempt; everything else
// is checked in full.
export async function accessibilityFindings(page: Page): Promise<string[]> {
  const tags = ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa"];
  const everythingButContrast = await new AxeBuilder({ page }).withTags(tags).disableRules(["color-contrast"]).analyze();
  const contrast = await new AxeBuilder({ page }).withRules(["color-contrast"]).exclude(".brand-mark").analyze();
  return [...everythingButContrast.violations, ...contrast.violations]
    .filter((violation) => violation.impact === "serious" || violation.impact === "critical")
    .map((violation) => `${violation.id}: ${violation.nodes.map((node) => node.target.join(" ")).join(", ")}`);
}

export async function chooseOption(page: Page, menuPage: "Contrast" | "Text Size", choice: string): Promise<void> {
  await page.getByRole("button", { name: "Options" }).click();
  await page.getByRole("menuitem", { name: menuPage }).click();
  await page.getByRole("menuitemradio", { name: choice }).click();
  await page.keyboard.press("Escape");
}

// What the user sees, kept with the test's results: a test that draws a
// screen shows it.
export async function screenshot(page: Page, testInfo: TestInfo, name: string, fullPage = false): Promise<void> {
  const path = testInfo.outputPath(name);
  await page.screenshot({ path, fullPage });
  await testInfo.attach(name, { path, contentType: "image/png" });
}

// Axe in the three schemes, with a picture of each. A screen whose work
// lives only in the page (the importer's modes) is switched on the page
// itself rather than through a reload that would discard it.
export async function checkSchemes(page: Page, testInfo: TestInfo, name: string): Promise<void> {
  for (const contrast of ["bw", "wb", "yb"]) {
    await page.evaluate((scheme) => (document.documentElement.dataset.contrast = scheme), contrast);
    await expect(page.locator("html")).toHaveAttribute("data-contrast", contrast);
    expect(await accessibilityFindings(page)).toEqual([]);
    await screenshot(page, testInfo, `${name}-${contrast}.png`, true);
  }
  await page.evaluate(() => (document.documentElement.dataset.contrast = "bw"));
}
