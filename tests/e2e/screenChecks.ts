import AxeBuilder from "@axe-core/playwright";
import { expect, type Page, type TestInfo } from "@playwright/test";

type Impact = "minor" | "moderate" | "serious" | "critical";

// Every finding of the WCAG 2.2 A and AA rules and of axe's best practices
// at the given impacts. The brand mark's colour is fixed by the design and is
// a logotype, which the contrast rules exempt; everything else is checked in
// full.
async function findings(page: Page, impacts: Impact[]): Promise<string[]> {
  const tags = ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa", "wcag22a", "wcag22aa", "best-practice"];
  const everythingButContrast = await new AxeBuilder({ page }).withTags(tags).disableRules(["color-contrast"]).analyze();
  const contrast = await new AxeBuilder({ page }).withRules(["color-contrast"]).exclude(".brand-mark").analyze();
  return [...everythingButContrast.violations, ...contrast.violations]
    .filter((violation) => impacts.includes(violation.impact as Impact))
    .map((violation) => `${violation.id}: ${violation.nodes.map((node) => node.target.join(" ")).join(", ")}`);
}

// Serious and critical findings: none may stand.
export function accessibilityFindings(page: Page): Promise<string[]> {
  return findings(page, ["serious", "critical"]);
}

// Moderate findings (a landmark or heading missing, content outside the
// landmarks): each names its rule and the elements it found.
export function moderateFindings(page: Page): Promise<string[]> {
  return findings(page, ["moderate"]);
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
