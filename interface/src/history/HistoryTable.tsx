import { dateText, testName, withInitialCapital } from "./historyLabels";
import type { HistoryRow } from "./historyTypes";
import { useRevealedCount } from "./useRevealedCount";

interface HistoryTableProps {
  rows: readonly HistoryRow[];
  onReview: (row: HistoryRow) => void;
}

// Every submitted section, newest first. The first cell carries an element
// timing name, so the paint benchmark can read when the list was first seen.
export function HistoryTable({ rows, onReview }: HistoryTableProps) {
  const shown = useRevealedCount(rows.length);
  return (
    <table class="history-table history-entries">
      <thead>
        <tr>
          <th scope="col">Test</th>
          <th scope="col">Date</th>
          <th scope="col">Section</th>
          <th scope="col">Result</th>
          <th scope="col">Review</th>
        </tr>
      </thead>
      <tbody>
        {rows.slice(0, shown).map((row, i) => (
          <tr key={row.id}>
            <td {...(i === 0 && { elementtiming: "history-first-row" })}>{testName(row)}</td>
            <td>
              <time dateTime={new Date(row.date).toISOString()}>{dateText(row.date)}</time>
            </td>
            <td>{withInitialCapital(row.section)}</td>
            <td>{row.result}</td>
            <td>
              <button type="button" onClick={() => onReview(row)}>
                Review
              </button>
            </td>
          </tr>
        ))}
      </tbody>
    </table>
  );
}
