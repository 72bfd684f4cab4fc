import { defineConfig } from "@playwright/test";
import { chromiumArguments, chromiumPath } from "../../tests/e2e/browserLaunch";

// Paint benchmarks: Chromium against the real tavrin-serve, as the
// end-to-end tests run it, reporting figures rather than passing or failing
// on a time.
export default defineConfig({
  testDir: ".",
  testMatch: "*.bench.ts",
  outputDir: "./results",
  workers: 1,
  retries: 0,
  reporter: [["list"]],
  // Seeding two thousand entries and loading the screen many times.
  timeout: 900_000,
  use: {
    browserName: "chromium",
    headless: true,
    viewport: { width: 1280, height: 900 },
    launchOptions: { executablePath: chromiumPath, args: chromiumArguments },
  },
});
