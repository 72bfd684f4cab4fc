// The library as the engine reads it for the screen: the shelf already
// grouped and ordered, and whether an exam is under way anywhere.
import type { QuestionPaper } from "../objective/paper";
import { callEngine } from "../shell/engine";

export type SectionName = "listening" | "reading" | "writing" | "speaking";
export const sectionOrder: readonly SectionName[] = ["listening", "reading", "writing", "speaking"];

export interface LibraryTest {
  id: string;
  book: string;
  test: number;
  module: string;
  title: string;
  sections: {
    listening?: { paper: QuestionPaper; key: unknown };
    reading?: { paper: QuestionPaper; key: unknown };
    writing?: unknown;
    speaking?: unknown;
  };
}

export interface BookGroup {
  key: string;
  label: string;
  tests: LibraryTest[];
}

export interface ExamProgress {
  inProgress: boolean;
  // Where the exam under way is resumed; null when none is.
  resume: string | null;
  // The group that holds a test of that exam's book.
  expand: string | null;
}

export interface LibraryOverview {
  count: number;
  groups: BookGroup[];
  progress: ExamProgress;
}

export function readLibraryOverview(): Promise<LibraryOverview> {
  return callEngine<LibraryOverview>("libraryOverview");
}

export function capitalised(section: SectionName): string {
  return section[0].toUpperCase() + section.slice(1);
}

export function sectionsPresent(test: LibraryTest): SectionName[] {
  return sectionOrder.filter((section) => test.sections[section] !== undefined);
}
