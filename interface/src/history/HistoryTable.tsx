import { dateText, sectionText, testName } from "./historyLabels";
import type { HistoryRow } from "./historyTypes";
import { ReviewTable } from "./ReviewTable";

const headers = ["Test", "Date", "Section", "Result"];

// Every submitted section, newest first. The first cell carries an element
// timing name, so the paint benchmark can read when the list was first seen.
export function HistoryTable({ rows, onReview }: { rows: readonly HistoryRow[]; onReview: (row: HistoryRow) => void }) {
  return (
    <ReviewTable
      className="history-entries"
      headers={headers}
      items={rows}
      keyOf={(row) => row.id}
      cells={(row) => [
        testName(row),
        <time dateTime={new Date(row.date).toISOString()}>{dateText(row.date)}</time>,
        sectionText(row),
        row.result,
      ]}
      onReview={onReview}
      firstCellTiming="history-first-row"
    />
  );
}
