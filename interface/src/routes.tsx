import type { ComponentType } from "preact";
import { HistoryScreen } from "./history/HistoryScreen";
import { Importer } from "./import/Importer";
import { SetupPage } from "./import/setup/SetupPage";
import { MistakesScreen } from "./history/MistakesScreen";
import { LibraryScreen } from "./library/LibraryScreen";
import { MockCoordinator } from "./library/MockCoordinator";
import { ResultsScreen } from "./objective/results/ResultsScreen";
import { TestScreen } from "./objective/test/TestScreen";
import { SpeakingScreen } from "./productive/speaking/SpeakingScreen";
import { WritingScreen } from "./productive/writing/WritingScreen";
import { PlaceholderScreen } from "./shell/PlaceholderScreen";

const ListeningSetup = () => <SetupPage type="listening" />;
const ReadingSetup = () => <SetupPage type="reading" />;

// The screen of each path. A path with no screen of its own yet shows the
// placeholder, which keeps the navigation working.
const screens: Record<string, ComponentType> = {
  "/": LibraryScreen,
  "/test": TestScreen,
  "/results": ResultsScreen,
  "/speaking": SpeakingScreen,
  "/writing": WritingScreen,
  "/mock": MockCoordinator,
  "/history": HistoryScreen,
  "/mistakes": MistakesScreen,
  "/import": Importer,
  "/setup/listening": ListeningSetup,
  "/setup/reading": ReadingSetup,
};

// "/results/" and "/results/index.html" are the same page as "/results".
export function normalisePath(pathname: string): string {
  const path = pathname.replace(/\/index\.html$/, "/").replace(/\.html$/, "");
  return path.length > 1 ? path.replace(/\/+$/, "") : "/";
}

export function screenFor(pathname: string): ComponentType {
  return screens[normalisePath(pathname)] ?? PlaceholderScreen;
}
