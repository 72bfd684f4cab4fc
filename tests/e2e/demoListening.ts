import type { Page } from "@playwright/test";
import type { ServedApp } from "./fixtures";
import { engine } from "./sampleReading";

export interface ListeningPaper {
  type: "listening";
  durationSeconds: number;
  audio: { part: number; url: string; duration?: number }[];
  parts: { part: number }[];
  [field: string]: unknown;
}

export interface DemoListening {
  paper: ListeningPaper;
  key: { answers: Record<string, string | string[]> };
}

// The demonstration package's Listening section: four parts, each with a
// recording of real speech served with the interface (/demo/partN.m4a).
export async function demoListening(page: Page, app: ServedApp): Promise<DemoListening> {
  if (!page.url().startsWith(app.origin)) await page.goto(app.address);
  return page.evaluate(async () => {
    const response = await fetch("/demo/metadata.json");
    const metadata = await response.json();
    return metadata.sections.listening;
  });
}

// Starts a Listening paper as the library would once its recordings passed
// the check, with the display preferences back at their defaults.
export async function startListening(
  page: Page,
  app: ServedApp,
  section: DemoListening,
  mode: "practice" | "mock",
): Promise<void> {
  if (!page.url().startsWith(app.origin)) await page.goto(app.address);
  await engine(page, "hydrateExamStore");
  await engine(page, "exam.setContrast", { contrast: "bw" });
  await engine(page, "exam.setTextSize", { textSize: "regular" });
  await engine(page, "exam.start", { paper: section.paper, key: section.key, options: { mode } });
}
