import { defineConfig } from "@playwright/test";
import { chromiumArguments, chromiumPath } from "./browserLaunch";

export default defineConfig({
  testDir: ".",
  testMatch: "*.spec.ts",
  outputDir: "./test-results",
  // Each worker runs its own tavrin-serve; two cores cannot use more.
  workers: 1,
  // A failure is a failure: a test that passes only on a second try hides a
  // race that a user would meet.
  retries: 0,
  reporter: [["list"]],
  // Every wait is for a state, never for a fixed time; the limits only say
  // how long a state may take on a loaded two-core machine (a build running
  // beside the tests) before the test counts as failed.
  timeout: 90_000,
  expect: { timeout: 20_000 },
  use: {
    actionTimeout: 30_000,
    navigationTimeout: 45_000,
    browserName: "chromium",
    headless: true,
    acceptDownloads: true,
    launchOptions: { executablePath: chromiumPath, args: chromiumArguments },
  },
});
