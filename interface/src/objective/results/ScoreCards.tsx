import type { ExamReport, ReportDisplay } from "../report";
import { incorrectCount } from "./reviewRules";

interface ScoreCardsProps {
  report: ExamReport;
  display: ReportDisplay;
}

export function ScoreCards({ report, display }: ScoreCardsProps) {
  const cards = [
    ["Estimated Band", display.formattedBand],
    ["Raw score", `${report.raw} / ${report.total}`],
    ["Incorrect", String(incorrectCount(report))],
  ];
  const target = display.target;
  return (
    <>
      <dl class="score-cards">
        {cards.map(([label, value]) => (
          <div class="score-card" key={label}>
            <dt>{label}</dt>
            <dd>{value}</dd>
            {label === "Estimated Band" && target !== null && (
              <dd class="score-target">{`Target ${target.formattedBand} · ${target.remaining}`}</dd>
            )}
          </div>
        ))}
      </dl>
      {!display.fullLength && (
        <p class="results-scaling">
          {`This test has ${report.total} questions rather than 40, so the raw score was scaled to 40 before converting to a band. Treat the band as indicative.`}
        </p>
      )}
    </>
  );
}
