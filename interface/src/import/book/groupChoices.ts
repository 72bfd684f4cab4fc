import type { GroupType } from "./bookPdfState";

// The names the builder shows for a group's type and completion kind.
export const groupTypes: readonly { value: GroupType; label: string }[] = [
  { value: "gap", label: "Form / note / table completion" },
  { value: "mcq", label: "Multiple choice" },
  { value: "mcq-multi", label: "Choose multiple letters" },
  { value: "matching", label: "Matching" },
  { value: "tf-ng", label: "True / False / Not Given" },
  { value: "yn-ng", label: "Yes / No / Not Given" },
];

export const completionKinds: readonly { value: string; label: string }[] = [
  { value: "form completion", label: "Form completion" },
  { value: "note completion", label: "Note completion" },
  { value: "table completion", label: "Table completion" },
  { value: "summary completion", label: "Summary completion" },
  { value: "sentence completion", label: "Sentence completion" },
  { value: "short answer", label: "Short answer" },
];
