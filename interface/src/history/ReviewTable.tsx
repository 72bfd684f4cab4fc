import type { ComponentChildren } from "preact";
import { useRevealedCount } from "./useRevealedCount";

interface ReviewTableProps<T> {
  className: string;
  // The headers of the columns before the last, which is always "Review".
  headers: readonly string[];
  items: readonly T[];
  keyOf: (item: T) => string;
  cells: (item: T) => ComponentChildren[];
  onReview: (item: T) => void;
  // An element timing name for the first row's first cell.
  firstCellTiming?: string;
}

// A list of the two screens: one row per item, its last cell a "Review"
// button. A long list is drawn a batch at a time after its first screenful.
export function ReviewTable<T>({ className, headers, items, keyOf, cells, onReview, firstCellTiming }: ReviewTableProps<T>) {
  const shown = useRevealedCount(items.length);
  return (
    <table class={`history-table ${className}`}>
      <thead>
        <tr>
          {[...headers, "Review"].map((header) => (
            <th key={header} scope="col">
              {header}
            </th>
          ))}
        </tr>
      </thead>
      <tbody>
        {items.slice(0, shown).map((item, row) => (
          <tr key={keyOf(item)}>
            {cells(item).map((cell, column) => (
              <td key={column} {...(row === 0 && column === 0 && firstCellTiming !== undefined && { elementtiming: firstCellTiming })}>
                {cell}
              </td>
            ))}
            <td>
              <button type="button" onClick={() => onReview(item)}>
                Review
              </button>
            </td>
          </tr>
        ))}
      </tbody>
    </table>
  );
}
