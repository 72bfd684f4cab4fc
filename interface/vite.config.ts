import { defineConfig } from "vitest/config";
import { routePages } from "./pages/routePages.ts";

export default defineConfig({
  plugins: [routePages()],
  oxc: {
    jsx: { runtime: "automatic", importSource: "preact" },
  },
  build: {
    // One folder of static files: the scripts and the one style sheet.
    assetsDir: "assets",
    modulePreload: { polyfill: false },
    cssCodeSplit: false,
  },
  test: {
    include: ["src/**/*.test.ts", "src/**/*.test.tsx"],
  },
});
