import { mistakeQuestion, orBlank } from "./historyLabels";
import type { MistakeItem } from "./historyTypes";
import { useRevealedCount } from "./useRevealedCount";

interface MistakesTableProps {
  items: readonly MistakeItem[];
  onReview: (item: MistakeItem) => void;
}

// The questions answered wrongly at least once, the most often wrong first.
export function MistakesTable({ items, onReview }: MistakesTableProps) {
  const shown = useRevealedCount(items.length);
  return (
    <table class="history-table mistake-items">
      <thead>
        <tr>
          <th scope="col">Test / Question</th>
          <th scope="col">Type</th>
          <th scope="col">Last incorrect answer</th>
          <th scope="col">Correct answer</th>
          <th scope="col">Errors / attempts</th>
          <th scope="col">Review</th>
        </tr>
      </thead>
      <tbody>
        {items.slice(0, shown).map((item) => (
          <tr key={`${item.entryId}:${item.n}`}>
            <td>{mistakeQuestion(item)}</td>
            <td>{item.type}</td>
            <td>{orBlank(item.given)}</td>
            <td>{item.expected}</td>
            <td>{`${item.wrong} / ${item.attempts}`}</td>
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
