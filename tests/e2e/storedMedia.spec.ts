import type { BrowserContext, Page } from "@playwright/test";
import { execFileSync } from "node:child_process";
import { mkdir, mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { engineValue, expect, openStarted, postToEngine, test, withServe, type ServedApp } from "./fixtures";

// A bundle brings an SVG chart that would report, three ways, if its script
// ever ran in the application's origin: a request to an address the test
// watches, the document's title and a mark in local storage. It is imported
// through the real page, shown by the image viewer, and its address opened
// in a tab of its own as "Open image in new tab" would, and the engine's
// own address of the stored chart opened directly: no script runs anywhere.

const reportPath = "/svg-script-ran";
const scriptedSvg =
  `<svg xmlns="http://www.w3.org/2000/svg" width="240" height="120" ` +
  `onload="fetch('${reportPath}?via=onload'); document.title = 'svg-ran'; localStorage.setItem('svg-ran', '1')">` +
  `<script>fetch('${reportPath}?via=script'); document.title = 'svg-ran'; localStorage.setItem('svg-ran', '1');</script>` +
  `<rect width="240" height="120" fill="#1f6f8b"/></svg>`;

interface DemoPackage {
  id: string;
  book: string;
  test: number;
  sections: { writing?: { tasks: { image?: string }[] } };
}

const editor = (page: Page) => page.getByRole("textbox", { name: "metadata.json" });

// A bundle as a person may make one by hand: the demonstration's Writing
// section whose chart is the SVG above, declared as SVG in the manifest.
async function scriptedBundle(app: ServedApp): Promise<Buffer> {
  const demo = (await (await fetch(app.origin + "/demo/metadata.json")).json()) as DemoPackage & {
    sections: Record<string, unknown>;
  };
  const writing = demo.sections.writing as { tasks: { image?: string }[] };
  writing.tasks[0].image = "bundle:media-0";
  const pkg = { ...demo, id: "scripted-chart", book: "Scripted", test: 1, sections: { writing } };
  const folder = await mkdtemp(join(tmpdir(), "tavrin-svg-bundle-"));
  try {
    await mkdir(join(folder, "Scripted/Test-1/assets"), { recursive: true });
    await writeFile(join(folder, "Scripted/Test-1/assets/media-0"), scriptedSvg);
    await writeFile(join(folder, "Scripted/Test-1/metadata.json"), JSON.stringify(pkg, null, 2));
    const manifest = [{ ref: "bundle:media-0", path: "Scripted/Test-1/assets/media-0", mime: "image/svg+xml" }];
    await writeFile(join(folder, "Scripted/Test-1/assets.json"), JSON.stringify(manifest));
    execFileSync("zip", ["-q", "-r", "bundle.zip", "Scripted"], { cwd: folder });
    return await readFile(join(folder, "bundle.zip"));
  } finally {
    await rm(folder, { recursive: true, force: true });
  }
}

// Every request for the report address, from any tab of the context.
async function watchReports(context: BrowserContext): Promise<string[]> {
  const reports: string[] = [];
  await context.route("**" + reportPath + "*", async (route) => {
    reports.push(route.request().url());
    await route.fulfill({ status: 204 });
  });
  return reports;
}

// Opens `address` in a new tab of the same context, as the browser's "Open
// image in new tab" does, and answers what the document there became.
async function openInNewTab(context: BrowserContext, address: string) {
  const tab = await context.newPage();
  try {
    const response = await tab.goto(address).catch(() => null);
    // An SVG's onload fires as its document finishes loading; a script
    // that ran would have set the title by then.
    await tab.waitForLoadState("load");
    return {
      title: await tab.title(),
      contentType: (await response?.headerValue("content-type")) ?? null,
      isImageDocument: await tab.evaluate(() => document.contentType.startsWith("image/") && !document.querySelector("svg")),
    };
  } finally {
    await tab.close();
  }
}

test.describe("stored media never run script", () => {
  test("an SVG with script brought by a bundle is stored as a picture and runs nowhere", async ({ page }) => {
    await withServe(async ({ app }) => {
      const reports = await watchReports(page.context());
      await openStarted(page, app);
      await page.goto(app.origin + "/import");
      await page.getByRole("tab", { name: "Single section" }).click();
      await expect(editor(page)).toBeEnabled();

      // The watch itself: the same chart handed to a tab under its declared
      // type, as earlier versions stored and answered it, does run.
      const control = await page.evaluate(
        ({ svg, report }) =>
          URL.createObjectURL(
            new Blob([svg.replaceAll("svg-ran", "control-ran").replaceAll(report, "/control")], { type: "image/svg+xml" }),
          ),
        { svg: scriptedSvg, report: reportPath },
      );
      expect((await openInNewTab(page.context(), control)).title).toBe("control-ran");

      const bundle = await scriptedBundle(app);
      await page.getByLabel("Source files", { exact: true }).setInputFiles({
        name: "Scripted-Test-1.borvan.zip",
        mimeType: "application/zip",
        buffer: bundle,
      });
      await expect(editor(page)).toHaveValue(/"id": "scripted-chart"/);
      await page.getByRole("button", { name: "Validate & preview" }).click();

      // The image viewer shows the chart from the staging, as a picture.
      const image = page.locator(".package-preview").getByRole("img", { name: "Writing task image" });
      await expect(image).toBeVisible();
      await expect.poll(() => image.evaluate((element: HTMLImageElement) => element.naturalWidth)).toBe(240);
      const previewAddress = await image.getAttribute("src");
      expect(previewAddress).toMatch(/^blob:/);
      const previewTab = await openInNewTab(page.context(), previewAddress!);
      expect(previewTab.title).not.toBe("svg-ran");
      expect(previewTab.isImageDocument).toBe(true);

      const save = page.getByRole("button", { name: "Save to local Library" });
      await page.getByRole("checkbox", { name: /^I checked all question types/ }).check();
      await save.click();
      await expect(page.getByText("Saved to Library.")).toBeVisible();

      // The stored chart, as the interface hands it out: a blob: address made
      // from the engine's bytes under the type the engine answers.
      const saved = await engineValue<DemoPackage>(app, "libraryTest", { id: "scripted-chart" });
      const ref = saved.sections.writing!.tasks[0].image!;
      expect(ref).toMatch(/^asset:/);
      const answer = await postToEngine(app, "getAssetBlob", { ref });
      expect(answer.headers.get("content-type")).toBe("image/png");
      expect(answer.headers.get("x-content-type-options")).toBe("nosniff");
      expect(answer.headers.get("content-security-policy")).toBe("sandbox; default-src 'none'");
      const storedAddress = await page.evaluate(
        async ({ ref, token }) => {
          const address = (await (
            await fetch("/api/assetUrl", {
              method: "POST",
              headers: { Authorization: "Bearer " + token, "Content-Type": "application/json" },
              body: JSON.stringify({ ref }),
            })
          ).json()) as { value: string };
          const bytes = await fetch(address.value, {
            method: "POST",
            headers: { Authorization: "Bearer " + token, "Content-Type": "application/json" },
            body: "{}",
          });
          return URL.createObjectURL(await bytes.blob());
        },
        { ref, token: app.token },
      );
      const storedTab = await openInNewTab(page.context(), storedAddress);
      expect(storedTab.title).not.toBe("svg-ran");
      expect(storedTab.isImageDocument).toBe(true);

      // The engine's own address of the medium, opened directly: a browser
      // sends no token, and the answer is a refusal in JSON.
      const directTab = await openInNewTab(page.context(), `${app.origin}/api/getAssetBlob?ref=${encodeURIComponent(ref)}`);
      expect(directTab.title).not.toBe("svg-ran");
      expect(directTab.contentType).toMatch(/^application\/json/);

      expect(await page.evaluate(() => localStorage.getItem("svg-ran"))).toBeNull();
      expect(reports).toEqual([]);
    });
  });
});
