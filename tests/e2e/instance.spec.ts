import { mkdtemp, readdir, rm, stat } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { Page } from "@playwright/test";
import { expect, startServe, test, waitForFreeLock, type RunningServe } from "./fixtures";

// Each test runs its own tavrin-serve: the lock is the very thing under test,
// and a page of another test must not hold it.

const alreadyOpen = "Already open in another window";
const advice =
  "Close the other simulator window, then reload this page. Do not clear site data: it contains your saved work.";

async function expectReady(page: Page) {
  await expect(page.getByRole("navigation", { name: "Screens" })).toBeVisible();
  await expect(page.getByRole("alert")).toHaveCount(0);
}

async function expectRefused(page: Page) {
  await expect(page.getByRole("alert")).toHaveText(alreadyOpen);
  await expect(page.getByText(advice)).toBeVisible();
  await expect(page.getByRole("heading", { name: "Borvan Simulator" })).toBeVisible();
  await expect(page.getByRole("navigation", { name: "Screens" })).toHaveCount(0);
}

// Every file of the folder with its size and time of last change.
async function folderState(folder: string): Promise<string[]> {
  const names = (await readdir(folder)).sort();
  return Promise.all(
    names.map(async (name) => {
      const info = await stat(join(folder, name));
      return `${name} ${info.size} ${info.mtimeMs}`;
    }),
  );
}

let serves: RunningServe[] = [];
test.afterEach(async () => {
  for (const serve of serves.reverse()) await serve.stop();
  serves = [];
});

async function serve(data?: string): Promise<RunningServe> {
  const started = await startServe(data);
  serves.push(started);
  return started;
}

test.describe("single-instance lock", () => {
  test("one tab at a time: a second tab is refused, a reload keeps the lock, a closed tab lets the next one in", async ({
    context,
  }, testInfo) => {
    // Room for one lease to run out in waitForFreeLock.
    test.setTimeout(180_000);
    const { app } = await serve();
    const first = await context.newPage();
    await first.goto(app.address);
    await expectReady(first);

    const second = await context.newPage();
    await second.goto(app.address);
    await expectRefused(second);
    await second.screenshot({ path: testInfo.outputPath("second-tab-refused.png") });

    await first.reload();
    await expectReady(first);
    await first.goto(app.origin + "/history");
    await expectReady(first);
    await second.reload();
    await expectRefused(second);

    await first.close({ runBeforeUnload: true });
    // The closing page lets go with a request of its own, which may still be
    // on its way; start-up does not wait for a lock, so wait for it here.
    await waitForFreeLock(app);
    await second.reload();
    await expectReady(second);
  });

  test("a second tavrin-serve on the same data folder is refused and never touches the data", async ({ browser }, testInfo) => {
    const owner = await serve();
    const firstContext = await browser.newContext();
    const first = await firstContext.newPage();
    await first.goto(owner.app.address);
    await expectReady(first);
    const before = await folderState(owner.data);

    const intruder = await serve(owner.data);
    await expect.poll(() => intruder.errors()).toContain(alreadyOpen);
    const secondContext = await browser.newContext();
    const second = await secondContext.newPage();
    await second.goto(intruder.app.address);
    await expectRefused(second);
    await second.screenshot({ path: testInfo.outputPath("second-serve-refused.png") });

    // Asked directly, its engine refuses every stored-data operation too.
    const answer = await second.evaluate(async (token) => {
      const response = await fetch("/api/getRecord", {
        method: "POST",
        headers: { Authorization: "Bearer " + token },
        body: JSON.stringify({ key: "borvan.session" }),
      });
      return response.json();
    }, intruder.app.token);
    expect(answer).toEqual({ error: { kind: "Error", message: alreadyOpen } });

    await intruder.stop();
    expect(await folderState(owner.data)).toEqual(before);
    await expectReady(first);
    await firstContext.close();
    await secondContext.close();
  });

  test("contrast and text size chosen in the page survive a restart of tavrin-serve on the same data", async ({
    browser,
  }, testInfo) => {
    const data = await mkdtemp(join(tmpdir(), "tavrin-e2e-"));
    const first = await serve(data);
    let context = await browser.newContext();
    let page = await context.newPage();
    await page.goto(first.app.address);
    await expectReady(page);
    // The options menu lives on the test screen, which shows a running test.
    await page.evaluate(async (token) => {
      const call = (operation: string, args: object) =>
        fetch("/api/" + operation, { method: "POST", headers: { Authorization: "Bearer " + token }, body: JSON.stringify(args) });
      const [paper, key] = await Promise.all(
        ["/samples/demo-reading.questions.json", "/samples/demo-reading.answers.json"].map((path) =>
          fetch(path).then((response) => response.json()),
        ),
      );
      await call("exam.start", { paper, key, options: { mode: "practice" } });
    }, first.app.token);
    await page.goto(first.app.origin + "/test");
    for (const [menuPage, choice] of [
      ["Contrast", "Yellow on black"],
      ["Text Size", "Large"],
    ]) {
      await page.getByRole("button", { name: "Options" }).click();
      await page.getByRole("menuitem", { name: menuPage }).click();
      await page.getByRole("menuitemradio", { name: choice }).click();
      await page.keyboard.press("Escape");
    }
    await expect(page.locator("html")).toHaveAttribute("data-contrast", "yb");
    await expect(page.locator("html")).toHaveAttribute("data-textsize", "xlarge");
    await context.close();
    await first.stop();

    const restarted = await serve(data);
    context = await browser.newContext();
    page = await context.newPage();
    await page.goto(restarted.app.address);
    await expectReady(page);
    const root = page.locator("html");
    await expect(root).toHaveAttribute("data-contrast", "yb");
    await expect(root).toHaveAttribute("data-textsize", "xlarge");
    expect(await page.evaluate(() => getComputedStyle(document.body).color)).toBe("rgb(255, 230, 0)");
    expect(await page.evaluate(() => getComputedStyle(document.documentElement).fontSize)).toBe("23.2px");
    await page.screenshot({ path: testInfo.outputPath("restarted-yellow-on-black.png") });
    await context.close();
    await restarted.stop();
    await rm(data, { recursive: true, force: true });
  });
});
