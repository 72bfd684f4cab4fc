// What the navigator, the shortcuts and the submit dialog know about the
// candidate's progress, derived afresh from the paper and the responses.
import { groupNumbers, type QuestionPaper } from "../paper";
import type { Response } from "../session";

export interface OrderedQuestion {
  n: number;
  part: number;
}

// Every question number of the paper with its part, by number. An mcq-multi
// group contributes every number of its range, so each one has a place in
// the navigator and in the step order of Alt+N / Alt+P.
export function questionOrder(paper: QuestionPaper): OrderedQuestion[] {
  const order: OrderedQuestion[] = [];
  for (const part of paper.parts) {
    for (const group of part.groups) {
      for (const n of groupNumbers(group)) order.push({ n, part: part.part });
    }
  }
  return order.sort((a, b) => a.n - b.n);
}

function hasAnswer(response: Response | undefined): boolean {
  if (Array.isArray(response)) return response.length > 0;
  return typeof response === "string" && response.trim() !== "";
}

// The answered numbers. An mcq-multi group is stored under its first number
// and counts, with its whole range, only once it holds as many letters as it
// asks for: one letter of two is not an answer to either question.
export function answeredQuestions(paper: QuestionPaper, responses: Record<string, Response>): Set<number> {
  const answered = new Set<number>();
  for (const part of paper.parts) {
    for (const group of part.groups) {
      if (group.type === "mcq-multi") {
        const chosen = responses[String(group.range[0])];
        if (Array.isArray(chosen) && chosen.length >= group.pick) {
          for (const n of groupNumbers(group)) answered.add(n);
        }
        continue;
      }
      for (const n of groupNumbers(group)) {
        if (hasAnswer(responses[String(n)])) answered.add(n);
      }
    }
  }
  return answered;
}

export function unansweredCount(order: OrderedQuestion[], answered: Set<number>): number {
  return order.filter(({ n }) => !answered.has(n)).length;
}

// The question `step` places away from `current` (−1 previous, +1 next),
// stopping at either end. A current question the paper does not hold counts
// as standing on the first one.
export function stepQuestion(order: OrderedQuestion[], current: number, step: -1 | 1): OrderedQuestion | null {
  if (order.length === 0) return null;
  const at = Math.max(0, order.findIndex(({ n }) => n === current));
  return order[Math.min(order.length - 1, Math.max(0, at + step))];
}
