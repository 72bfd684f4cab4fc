import { readFile } from "node:fs/promises";
import { expect, test } from "./fixtures";

test.describe("application shell in a browser", () => {
  test("the start page opens, keeps the token, clears it from the address and loads nothing from outside", async ({
    page,
    app,
  }, testInfo) => {
    const requested: string[] = [];
    const pageErrors: string[] = [];
    page.on("request", (request) => requested.push(request.url()));
    page.on("pageerror", (error) => pageErrors.push(String(error)));
    // The lock is never answered, so start-up stays on its loading view.
    await page.route("**/api/instance.acquire", () => {});
    await page.goto(app.address);

    await expect(page.getByRole("heading", { name: "Borvan Simulator" })).toBeVisible();
    await expect(page.getByRole("status")).toHaveText("Opening local exam data…");
    await expect(page).toHaveTitle("Borvan Simulator");
    await expect(page.locator('meta[name="description"]')).toHaveAttribute(
      "content",
      "Local Borvan Listening, Reading, Writing and Speaking simulator.",
    );
    const root = page.locator("html");
    await expect(root).toHaveAttribute("lang", "en");
    await expect(root).toHaveAttribute("data-contrast", "bw");
    await expect(root).toHaveAttribute("data-textsize", "regular");

    expect(page.url()).toBe(app.origin + "/");
    expect(await page.evaluate(() => sessionStorage.getItem("tavrin.token"))).toBe(app.token);
    expect(requested.filter((url) => !url.startsWith(app.origin + "/"))).toEqual([]);
    expect(pageErrors).toEqual([]);

    await page.screenshot({ path: testInfo.outputPath("start-page.png") });
  });

  test("a route is answered with its own page, under the content-security policy", async ({ page, app }) => {
    await page.goto(app.address);
    // The lock is never answered, so the page stays on the heading it is
    // served with instead of racing on to the screen.
    await page.route("**/api/instance.acquire", () => {});
    const response = await page.goto(app.origin + "/history");
    expect(response?.status()).toBe(200);
    expect(page.url()).toBe(app.origin + "/history");
    await expect(page.getByRole("heading", { name: "Borvan Simulator" })).toBeVisible();

    const policy = (await response?.headerValue("content-security-policy")) ?? "";
    const scripts = policy.split(";").find((directive) => directive.trim().startsWith("script-src")) ?? "";
    expect(scripts).toMatch(/'sha256-[A-Za-z0-9+/=]+'/);
    expect(scripts).not.toContain("unsafe-inline");
  });

  test("an inline script that the page did not ship does not run", async ({ page, app }) => {
    await page.goto(app.address);
    const outcome = await page.evaluate(async () => {
      const refused = new Promise<string>((resolve) =>
        document.addEventListener("securitypolicyviolation", (event) => resolve(event.effectiveDirective), { once: true }),
      );
      const script = document.createElement("script");
      script.textContent = "window.injectedScriptRan = true;";
      document.head.append(script);
      return { directive: await refused, ran: "injectedScriptRan" in window };
    });
    expect(outcome).toEqual({ directive: "script-src-elem", ran: false });
  });

  test("engine calls carry the kept token; without it the server refuses", async ({ page, app, withShellHarness }) => {
    await page.goto(app.address);
    await withShellHarness(page);
    expect(await page.evaluate(() => window.shellHarness.hostAvailable())).toBe(false);

    const parsed = await page.evaluate(() => window.shellHarness.callEngine("parseJsonText", { text: "{}" }));
    expect(parsed).toEqual({ ok: true, value: {} });

    const refused = await page.evaluate(async () => {
      const response = await fetch("/api/parseJsonText", { method: "POST", body: JSON.stringify({ text: "{}" }) });
      sessionStorage.removeItem("tavrin.token");
      const failure = await window.shellHarness.callEngine("parseJsonText", { text: "{}" }).catch(String);
      return { status: response.status, failure };
    });
    expect(refused).toEqual({ status: 401, failure: "Error: A valid token is required." });
  });

  test("a download link saves an interface file, and reports a file the server does not deliver", async ({
    page,
    app,
    withShellHarness,
  }) => {
    await page.goto(app.address);
    await withShellHarness(page);
    await page.evaluate(() => {
      window.shellHarness.mountDownloadLink("/favicon.ico", "tavrin-icon.ico", "Download the icon");
      window.shellHarness.mountDownloadLink("/samples/no-such-file.json", "missing.json", "Download a missing file");
    });

    const downloading = page.waitForEvent("download");
    await page.getByRole("link", { name: "Download the icon" }).click();
    const download = await downloading;
    expect(download.suggestedFilename()).toBe("tavrin-icon.ico");
    const saved = await readFile((await download.path())!);
    const served = await (await page.request.get(app.origin + "/favicon.ico")).body();
    expect(saved.equals(served)).toBe(true);
    expect(page.url()).toBe(app.origin + "/");

    // Accepted inside the handler: an alert left open blocks the page, and
    // with it the click that is still waiting for the page to settle.
    const alerted = new Promise<string>((resolve) =>
      page.once("dialog", (dialog) => {
        resolve(`${dialog.type()}: ${dialog.message()}`);
        void dialog.accept();
      }),
    );
    await page.getByRole("link", { name: "Download a missing file" }).click();
    expect(await alerted).toBe("alert: Download failed: Error: File could not be loaded.");
  });
});
