// A test package as the engine validates it (format version 2): the
// sections present, each as its own paper.
import type { AnswerKey, QuestionPaper } from "../objective/paper";
import type { SpeakingPaper, WritingPaper } from "../productive/workSession";

export interface ObjectiveSection {
  paper: QuestionPaper;
  key: AnswerKey;
}

export interface TestPackage {
  formatVersion: 2;
  id: string;
  book: string;
  test: number;
  module: string;
  title: string;
  createdAt: number;
  sections: {
    listening?: ObjectiveSection;
    reading?: ObjectiveSection;
    writing?: WritingPaper;
    speaking?: SpeakingPaper;
  };
}

export type SectionChoice = "reading" | "listening" | "writing" | "speaking";
export const sectionChoices: readonly SectionChoice[] = ["reading", "listening", "writing", "speaking"];
