import type { QuestionPaper } from "../../objective/paper";

export interface SampleFile {
  href: string;
  name: string;
}

// The sample pair shipped with the interface for one section.
export function sampleFiles(type: QuestionPaper["type"]): { questions: SampleFile; answers: SampleFile } {
  const file = (kind: string): SampleFile => {
    const name = `demo-${type}.${kind}.json`;
    return { href: "/samples/" + name, name };
  };
  return { questions: file("questions"), answers: file("answers") };
}
