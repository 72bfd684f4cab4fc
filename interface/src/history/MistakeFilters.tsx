import { choiceLabels, filterChoices, filterFields, type MistakeFilter } from "./mistakeFilters";
import type { MistakeItem } from "./historyTypes";

interface MistakeFiltersProps {
  items: readonly MistakeItem[];
  filter: MistakeFilter;
  onChange: (filter: MistakeFilter) => void;
  hideBlank: boolean;
  onHideBlank: (hide: boolean) => void;
}

// Options are told apart by their place, so a book that happens to be named
// "All" is still a book of its own.
const all = "all";

export function MistakeFilters({ items, filter, onChange, hideBlank, onHideBlank }: MistakeFiltersProps) {
  return (
    <div class="mistake-filters">
      {filterFields.map(({ field, label }) => {
        const choices = filterChoices(items, field);
        const labels = choiceLabels(items, field, choices);
        const chosen = filter[field];
        return (
          <label key={field}>
            {label}
            <select
              value={chosen === null ? all : String(choices.indexOf(chosen))}
              onChange={(event) => {
                const picked = event.currentTarget.value;
                onChange({ ...filter, [field]: picked === all ? null : choices[Number(picked)] });
              }}
            >
              <option value={all}>All</option>
              {labels.map((label, i) => (
                <option key={i} value={String(i)}>
                  {label}
                </option>
              ))}
            </select>
          </label>
        );
      })}
      <label class="mistake-hide-blank">
        <input type="checkbox" checked={hideBlank} onChange={(event) => onHideBlank(event.currentTarget.checked)} />
        Hide blank answers
      </label>
    </div>
  );
}
