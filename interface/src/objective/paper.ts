// The question paper and answer key as the engine validates them: every
// default is filled in and unknown fields are gone, so the screens read them
// without checks of their own.

export interface AudioEntry {
  part: number;
  url: string;
  duration?: number;
}

export interface PassageParagraph {
  label?: string;
  text: string;
}

export interface Passage {
  title: string;
  subtitle?: string;
  image?: string;
  imageAlt?: string;
  paragraphs: PassageParagraph[];
}

export interface QuestionItem {
  n: number;
  prompt?: string;
  options?: string[];
}

export type GroupBody =
  | { kind: "flow"; steps: string[] }
  | { kind: "text"; lines: string[] }
  | { kind: "list"; ordered?: boolean; items: string[] }
  | { kind: "notes"; heading?: string; items: { text: string; indent: number }[] }
  | { kind: "table"; headers: string[]; rows: string[][] };

interface GroupCommon {
  instructions?: string;
  questionType?: string;
  image?: string;
  imageAlt?: string;
  intro?: string;
  body?: GroupBody;
}

export interface MatchingOption {
  key: string;
  text: string;
}

export type QuestionGroup = GroupCommon &
  (
    | { type: "mcq"; questions: QuestionItem[] }
    | { type: "mcq-multi"; prompt: string; options: string[]; pick: number; range: [number, number] }
    | { type: "gap"; limit?: string; questions: QuestionItem[] }
    | { type: "tf-ng"; questions: QuestionItem[] }
    | { type: "yn-ng"; questions: QuestionItem[] }
    | {
        type: "matching";
        options: MatchingOption[];
        optionsTitle?: string;
        examples?: { prompt: string; key: string }[];
        questions: QuestionItem[];
      }
  );

export interface PaperPart {
  part: number;
  heading?: string;
  instructions?: string;
  passage?: Passage;
  groups: QuestionGroup[];
}

export interface QuestionPaper {
  formatVersion: 1;
  type: "listening" | "reading";
  title: string;
  durationSeconds: number;
  instructions?: string;
  audio?: AudioEntry[];
  parts: PaperPart[];
}

export type AnswerValue = string | string[];

export interface AnswerKey {
  formatVersion: 1;
  title?: string;
  normalization?: { trimWhitespace: boolean; caseInsensitive: boolean };
  answers: Record<string, AnswerValue>;
}

// One finding of the engine's checks: an error makes a document unusable
// for a scored test, a warning is shown and blocks nothing.
export interface LintIssue {
  level: "error" | "warning";
  message: string;
}

// What the engine's readers and schema checks answer.
export type ValidationResult<Value> = { ok: true; value: Value } | { ok: false; issues: LintIssue[] };

// The question numbers a group covers: every number of an mcq-multi range
// (none when it runs backwards), else the numbers of its questions.
export function groupNumbers(group: QuestionGroup): number[] {
  if (group.type === "mcq-multi") {
    const [first, last] = group.range;
    const numbers: number[] = [];
    for (let n = first; n <= last; n++) numbers.push(n);
    return numbers;
  }
  return group.questions.map((question) => question.n);
}
