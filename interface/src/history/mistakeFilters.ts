import type { MistakeItem } from "./historyTypes";

// The notebook's three drop-downs. Each is a value of its own field or null
// for "All"; one filter's choice never narrows another's list.
export type FilterField = "book" | "test" | "type";

export type MistakeFilter = Record<FilterField, string | null>;

export const noFilter: MistakeFilter = { book: null, test: null, type: null };

export const filterFields: readonly { field: FilterField; label: string }[] = [
  { field: "book", label: "Book" },
  { field: "test", label: "Test" },
  { field: "type", label: "Question type" },
];

function valueOf(item: MistakeItem, field: FilterField): string {
  return String(item[field]);
}

// The distinct values of a field, in the order they first occur in the list.
export function filterChoices(items: readonly MistakeItem[], field: FilterField): string[] {
  return [...new Set(items.map((item) => valueOf(item, field)))];
}

// What each choice reads as: a type by the words the engine gives it, the
// others as they are. One label per choice, in the choices' order.
export function choiceLabels(items: readonly MistakeItem[], field: FilterField, choices: readonly string[]): string[] {
  if (field !== "type") return [...choices];
  return choices.map((choice) => items.find((item) => item.type === choice)?.typeName ?? choice);
}

export function passesFilter(item: MistakeItem, filter: MistakeFilter): boolean {
  return filterFields.every(({ field }) => filter[field] === null || valueOf(item, field) === filter[field]);
}

// The rows shown: those passing the three filters, less those whose latest
// wrong answer was blank while they are hidden.
export function shownItems(items: readonly MistakeItem[], filter: MistakeFilter, hideBlank: boolean): MistakeItem[] {
  return items.filter((item) => passesFilter(item, filter) && !(hideBlank && item.blank));
}
