// The library as the engine reads it for the screen: the shelf already
// grouped and ordered, and whether an exam is under way anywhere.
import { callEngine } from "../shell/engine";

export type SectionName = "listening" | "reading" | "writing" | "speaking";
export const sectionOrder: readonly SectionName[] = ["listening", "reading", "writing", "speaking"];

// What the screen shows of a test; its papers stay in the engine until a
// start asks for them.
export interface LibraryTest {
  id: string;
  book: string;
  test: number;
  module: string;
  title: string;
  // The sections present, in exam order.
  sections: SectionName[];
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
