import type { Page, TestInfo } from "@playwright/test";
import { expect, serveWithStorageFaults, switchStorageWrites, test } from "./fixtures";
import { engine, openTestScreen, startSampleReading } from "./sampleReading";

const failedSave =
  /^Local save failed: SQLITE_IOERR[^:]*: .+\. Keep this window open and export your work\.$/;


async function screenshot(page: Page, testInfo: TestInfo, name: string): Promise<void> {
  const path = testInfo.outputPath(name);
  await page.screenshot({ path });
  await testInfo.attach(name, { path, contentType: "image/png" });
}

test.describe("the save indicator on the test screen", () => {
  test.use({ viewport: { width: 1280, height: 800 } });
  const serve = serveWithStorageFaults();

  test("a write that really fails shows as an alert until a later write succeeds; a failed submission keeps the test", async ({
    page,
  }, testInfo) => {
    test.setTimeout(120_000);
    await startSampleReading(page, serve.current.app);
    await openTestScreen(page, serve.current.app);
    const header = page.locator("header.test-header");
    const alert = header.getByRole("alert");
    await expect(header.getByRole("status")).toHaveText("Saved locally");
    await expect(alert).toHaveCount(0);
    await screenshot(page, testInfo, "save-status-saved.png");

    // Submitting while the disk refuses every write: the session stays
    // running, the screen stays, and the failure is in the header.
    await switchStorageWrites(serve.current, true);
    await page.getByRole("button", { name: "Options" }).click();
    await page.getByRole("menuitem", { name: "Submit test" }).click();
    await page.getByRole("dialog", { name: "Submit test" }).getByRole("button", { name: "Submit now" }).click();
    await expect(alert).toHaveText(failedSave);
    await expect(alert).toHaveCSS("color", "rgb(159, 18, 57)");
    await expect(alert).toHaveCSS("background-color", "rgb(255, 228, 230)");
    await expect(page.getByText("READING · Part 1", { exact: true })).toBeVisible();
    await expect.poll(async () => (await engine<{ state: { phase: string } }>(page, "exam.state")).state.phase).toBe("running");
    await screenshot(page, testInfo, "save-status-failed.png");

    // The exit flow's last step fails the same way, so the window would stay.
    await expect(engine(page, "flushWrites")).rejects.toThrow(/SQLITE_IOERR/);
    await expect(alert).toHaveText(failedSave);

    // Writes work again: the next answer is stored and clears the message.
    await switchStorageWrites(serve.current, false);
    await page.getByLabel("Answer for question 1", { exact: true }).selectOption("D");
    await expect(header.getByRole("status")).toHaveText("Saved locally");
    await expect(alert).toHaveCount(0);

    // An ordinary answer whose queued write fails shows the same alert.
    await switchStorageWrites(serve.current, true);
    await page.getByLabel("Answer for question 2", { exact: true }).selectOption("E");
    await expect(alert).toHaveText(failedSave);

    // Submitting again once the disk is back finishes the test.
    await switchStorageWrites(serve.current, false);
    await page.getByRole("button", { name: "Options" }).click();
    await page.getByRole("menuitem", { name: "Submit test" }).click();
    await page.getByRole("dialog", { name: "Submit test" }).getByRole("button", { name: "Submit now" }).click();
    await expect(page).toHaveURL(serve.current.app.origin + "/results");
  });
});
