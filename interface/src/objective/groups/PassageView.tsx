import type { Passage } from "../paper";

interface PassageViewProps {
  passage: Passage;
  onOpenNote: (id: string) => void;
}

// Placeholder until the passage view lands.
export function PassageView({ passage }: PassageViewProps) {
  return <article class="passage">{passage.title}</article>;
}
