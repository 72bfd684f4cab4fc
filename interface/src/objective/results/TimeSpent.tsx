import type { PartScore, TimeSpentDisplay } from "../report";
import { unitWord } from "./reviewRules";
import "./results.css";

interface TimeSpentProps {
  time: TimeSpentDisplay;
  // The report's parts, which name the unit ("Passage" or "Part").
  parts: readonly PartScore[];
  // The results screen heads its sections with h2; the history's review sits under one of its own.
  level: "h2" | "h3";
}

// Where the section's time went, as the engine counted it: each part's total
// and the questions that took the longest.
export function TimeSpent({ time, parts, level: Heading }: TimeSpentProps) {
  const unit = unitWord(parts);
  return (
    <>
      <section class="results-section time-spent" aria-labelledby="time-per-part-heading">
        <Heading id="time-per-part-heading">Time per part</Heading>
        <ul class="time-spent-list">
          {time.parts.map((part) => (
            <li key={part.part}>{`${unit} ${part.part} · ${part.time}`}</li>
          ))}
        </ul>
      </section>
      {time.longest.length > 0 && (
        <section class="results-section time-spent" aria-labelledby="longest-questions-heading">
          <Heading id="longest-questions-heading">Longest questions</Heading>
          <ol class="time-spent-list">
            {time.longest.map((question) => (
              <li key={question.n}>{`Question ${question.n} · ${question.time}`}</li>
            ))}
          </ol>
        </section>
      )}
    </>
  );
}
