import type { AnswerKey } from "../paper";

// The practice run's answer key, all of it, in question order.
export function AnswersBar({ answerKey }: { answerKey: AnswerKey }) {
  const entries = Object.entries(answerKey.answers)
    .map(([n, answer]) => ({ n, answer: Array.isArray(answer) ? answer.join(" / ") : answer }))
    .sort((a, b) => Number(a.n) - Number(b.n));
  return (
    // Focusable, so that a long key scrolls from the keyboard too.
    <section class="notice answers-bar" aria-label="Answers" tabIndex={0}>
      <ul>
        {entries.map(({ n, answer }) => (
          <li key={n}>
            {n}: {answer}
          </li>
        ))}
      </ul>
    </section>
  );
}
