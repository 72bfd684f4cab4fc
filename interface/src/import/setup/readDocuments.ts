import type { AnswerKey, LintIssue, QuestionPaper, ValidationResult } from "../../objective/paper";
import { callEngine } from "../../shell/engine";

// A file as the setup page holds it: the document when it may be used,
// and every finding about it.
export interface DocumentReading<Value> {
  value: Value | null;
  issues: LintIssue[];
}

const hasError = (issues: LintIssue[]) => issues.some((issue) => issue.level === "error");

async function readSchema<Value>(text: string, check: string): Promise<ValidationResult<Value>> {
  const parsed = await callEngine<ValidationResult<unknown>>("parseJsonText", { text });
  if (!parsed.ok) return parsed;
  return callEngine<ValidationResult<Value>>(check, { value: parsed.value });
}

// JSON, then the paper's schema, then its lint: a paper with a lint error
// is shown with its findings but cannot be sat.
export async function readQuestionsText(text: string): Promise<DocumentReading<QuestionPaper>> {
  const checked = await readSchema<QuestionPaper>(text, "validatePaper");
  if (!checked.ok) return { value: null, issues: checked.issues };
  const issues = await callEngine<LintIssue[]>("lintPaper", { paper: checked.value });
  return { value: hasError(issues) ? null : checked.value, issues };
}

// JSON, then the key's schema. A key alone has nothing to lint: it is
// measured against a paper once both are there.
export async function readAnswersText(text: string): Promise<DocumentReading<AnswerKey>> {
  const checked = await readSchema<AnswerKey>(text, "validateKey");
  return checked.ok ? { value: checked.value, issues: [] } : { value: null, issues: checked.issues };
}
