import { expect, it } from "vitest";
import { HistoryScreen } from "./history/HistoryScreen";
import { MistakesScreen } from "./history/MistakesScreen";
import { Importer } from "./import/Importer";
import { LibraryScreen } from "./library/LibraryScreen";
import { ResultsScreen } from "./objective/results/ResultsScreen";
import { TestScreen } from "./objective/test/TestScreen";
import { screenFor } from "./routes";
import { PlaceholderScreen } from "./shell/PlaceholderScreen";

it.each([
  ["/test", TestScreen],
  ["/test/", TestScreen],
  ["/test/index.html", TestScreen],
  ["/results", ResultsScreen],
  ["/results/index.html", ResultsScreen],
  ["/", LibraryScreen],
  ["/index.html", LibraryScreen],
  ["/history", HistoryScreen],
  ["/history/", HistoryScreen],
  ["/mistakes", MistakesScreen],
  ["/import", Importer],
  ["/testing", PlaceholderScreen],
  ["/no/such/page", PlaceholderScreen],
])("%s shows its screen", (path, screen) => {
  expect(screenFor(path)).toBe(screen);
});
