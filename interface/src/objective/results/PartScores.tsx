import type { PartScore } from "../report";
import { partShare, unitWord } from "./reviewRules";

export function PartScores({ parts }: { parts: readonly PartScore[] }) {
  const unit = unitWord(parts);
  return (
    <section class="results-section" aria-labelledby="part-scores-heading">
      <h2 id="part-scores-heading">{"By " + unit.toLowerCase()}</h2>
      <ul class="part-scores">
        {parts.map((score) => (
          <li key={score.part} class="part-score">
            <span class="part-score-name">{`${unit} ${score.part}`}</span>
            {/* The figures beside it say the same to a screen reader. */}
            <span class="part-score-bar" aria-hidden="true">
              <span class="part-score-fill" style={{ width: `${partShare(score) * 100}%` }} />
            </span>
            <span class="part-score-figures">{`${score.correct}/${score.total}`}</span>
          </li>
        ))}
      </ul>
    </section>
  );
}
