import { dateText, withInitialCapital } from "./historyLabels";
import type { ProgressSeries } from "./historyTypes";

// The chart's points as rows, oldest first, for reading them one by one.
export function BandTable({ series, id }: { series: ProgressSeries; id: string }) {
  const rows = series.sections
    .flatMap(({ section, points }) => points.map((point) => ({ section, point })))
    .sort((a, b) => a.point.date - b.point.date);
  return (
    <table class="band-table" id={id}>
      <thead>
        <tr>
          <th scope="col">Section</th>
          <th scope="col">Date</th>
          <th scope="col">Band</th>
          <th scope="col">Score</th>
          <th scope="col">Length</th>
        </tr>
      </thead>
      <tbody>
        {rows.map(({ section, point }) => (
          <tr key={point.entryId}>
            <td>{withInitialCapital(section)}</td>
            <td>
              <time dateTime={new Date(point.date).toISOString()}>{dateText(point.date)}</time>
            </td>
            <td>{point.formattedBand}</td>
            <td>{`${point.raw}/${point.total}`}</td>
            <td>{point.fullLength ? "Full test" : "Shorter test"}</td>
          </tr>
        ))}
      </tbody>
    </table>
  );
}
