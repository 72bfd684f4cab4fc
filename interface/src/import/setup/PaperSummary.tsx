import type { QuestionPaper } from "../../objective/paper";
import { formatDuration } from "../../store/clockFormat";

interface PaperSummaryProps {
  paper: QuestionPaper;
  // The engine's count of the paper's question numbers; null until it answers.
  questionCount: number | null;
}

// The loaded paper at a glance: its title, questions, parts and time.
export function PaperSummary({ paper, questionCount }: PaperSummaryProps) {
  const facts: [string, string][] = [
    ["Questions", questionCount === null ? "…" : String(questionCount)],
    [paper.type === "reading" ? "Passages" : "Parts", String(paper.parts.length)],
    ["Time", formatDuration(paper.durationSeconds)],
  ];
  return (
    <section class="setup-summary" aria-labelledby="setup-summary-heading">
      <h2 id="setup-summary-heading">{paper.title}</h2>
      <dl>
        {facts.map(([name, value]) => (
          <div key={name}>
            <dt>{name}</dt>
            <dd>{value}</dd>
          </div>
        ))}
      </dl>
    </section>
  );
}
