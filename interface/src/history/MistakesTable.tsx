import { mistakeQuestion, orBlank } from "./historyLabels";
import type { MistakeItem } from "./historyTypes";
import { ReviewTable } from "./ReviewTable";

const headers = ["Test / Question", "Type", "Last incorrect answer", "Correct answer", "Errors / attempts"];

// The questions answered wrongly at least once, the most often wrong first.
// One item per question of a test and section, so its latest wrong attempt
// names it.
export function MistakesTable({ items, onReview }: { items: readonly MistakeItem[]; onReview: (item: MistakeItem) => void }) {
  return (
    <ReviewTable
      className="mistake-items"
      headers={headers}
      items={items}
      keyOf={(item) => `${item.entryId}:${item.n}`}
      cells={(item) => [mistakeQuestion(item), item.typeName, orBlank(item.given), item.expected, `${item.wrong} / ${item.attempts}`]}
      onReview={onReview}
    />
  );
}
