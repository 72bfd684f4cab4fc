import { filterChoices, filterFields, type MistakeFilter } from "./mistakeFilters";
import type { MistakeItem } from "./historyTypes";

interface MistakeFiltersProps {
  items: readonly MistakeItem[];
  filter: MistakeFilter;
  onChange: (filter: MistakeFilter) => void;
}

// Options are told apart by their place, so a book that happens to be named
// "All" is still a book of its own.
const all = "all";

export function MistakeFilters({ items, filter, onChange }: MistakeFiltersProps) {
  return (
    <div class="mistake-filters">
      {filterFields.map(({ field, label }) => {
        const choices = filterChoices(items, field);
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
              {choices.map((choice, i) => (
                <option key={i} value={String(i)}>
                  {choice}
                </option>
              ))}
            </select>
          </label>
        );
      })}
    </div>
  );
}
