import { useState } from "preact/hooks";
import { useExamState } from "../objective/useExamState";
import { BandChart } from "./BandChart";
import { BandTable } from "./BandTable";
import { loadProgress } from "./historyOperations";
import { targetText } from "./historyLabels";
import { TargetBandSelect } from "./TargetBandSelect";
import { useLoadedOnce } from "./useLoadedOnce";

// Above the history's list: the band of every Listening and Reading entry
// over time, the target band the candidate aims for, and the same points as
// a table on request.
export function ProgressSection() {
  const { value: series, error } = useLoadedOnce(loadProgress);
  const [asTable, setAsTable] = useState(false);
  const targetBand = useExamState()?.targetBand ?? null;
  const target = targetBand === null ? null : { band: targetBand, formattedBand: targetText(targetBand) };
  const drawn = series !== null && series.sections.some((section) => section.points.length > 0);
  return (
    <section class="progress-section" aria-labelledby="progress-heading">
      <div class="progress-heading">
        <h2 id="progress-heading">Band over time</h2>
        <TargetBandSelect target={targetBand} />
      </div>
      {error !== "" && (
        <p class="alert" role="alert">
          {error}
        </p>
      )}
      {series !== null && !drawn && <p class="history-muted">Your bands appear here after a Listening or Reading test.</p>}
      {drawn && (
        <>
          <BandChart series={series} target={target} />
          <ul class="band-legend">
            <li>
              <svg class="band-key" viewBox="0 0 36 12" aria-hidden="true">
                <line class="band-line series-reading" x1={0} x2={36} y1={6} y2={6} />
                <circle class="band-point filled series-reading" cx={18} cy={6} r={4.5} />
              </svg>
              Reading
            </li>
            <li>
              <svg class="band-key" viewBox="0 0 36 12" aria-hidden="true">
                <line class="band-line series-listening" x1={0} x2={36} y1={6} y2={6} />
                <rect class="band-point filled series-listening" x={14} y={2} width={8} height={8} />
              </svg>
              Listening
            </li>
            <li>Filled: full-length test · hollow: shorter practice</li>
            {target !== null && (
              <li>
                <svg class="band-key" viewBox="0 0 36 12" aria-hidden="true">
                  <g class="band-target">
                    <line x1={0} x2={36} y1={6} y2={6} />
                  </g>
                </svg>
                {`Target ${target.formattedBand}`}
              </li>
            )}
          </ul>
          <button type="button" aria-expanded={asTable} aria-controls="band-table" onClick={() => setAsTable(!asTable)}>
            Show as table
          </button>
          {asTable && <BandTable series={series} id="band-table" />}
        </>
      )}
    </section>
  );
}
