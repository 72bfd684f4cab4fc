// The interface's lint: the language's recommended rules, TypeScript's
// (syntax only: the interface's own compiler checks types), and the rules of
// hooks, which hold for Preact's hooks exactly as for React's.
import js from "@eslint/js";
import reactHooks from "eslint-plugin-react-hooks";
import globals from "globals";
import tseslint from "typescript-eslint";

export default tseslint.config(
  {
    ignores: ["**/node_modules/", "**/dist/", "tests/e2e/test-results/", "bench/paint/results/"],
  },
  {
    files: ["interface/src/**/*.{ts,tsx}", "tests/e2e/**/*.{ts,tsx}", "bench/paint/**/*.ts"],
    extends: [js.configs.recommended, tseslint.configs.recommended, reactHooks.configs.flat.recommended],
    languageOptions: {
      globals: { ...globals.browser },
    },
    rules: {
      "react-hooks/rules-of-hooks": "error",
      "react-hooks/exhaustive-deps": "error",
      "@typescript-eslint/no-unused-vars": ["error", { argsIgnorePattern: "^_", varsIgnorePattern: "^_" }],
    },
  },
  {
    // The end-to-end tests and the paint benchmarks run in node and hand
    // code to the page.
    files: ["tests/e2e/**/*.{ts,tsx}", "bench/paint/**/*.ts"],
    languageOptions: {
      globals: { ...globals.browser, ...globals.node },
    },
  },
  {
    // Playwright's fixtures, not components: their `use` is Playwright's
    // hand-over to the test, not a hook, and a fixture that needs no other
    // fixture must still destructure an empty object.
    files: ["tests/e2e/**/*.ts", "bench/paint/**/*.ts"],
    rules: {
      "react-hooks/rules-of-hooks": "off",
      "no-empty-pattern": "off",
    },
  },
);
