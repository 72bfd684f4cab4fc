// What the engine decides about the panel's state: the pages each role
// has, what each part may use and whether it may be confirmed, the five
// status cards and whether the test may be saved.
import type { AssignedPages } from "./bookPdfState";

export interface GroupReadiness {
  id: string;
  ready: boolean;
  first: number | null;
  last: number | null;
  visualCheckable: boolean;
}

export interface PartReadiness {
  id: string;
  usablePages: number[];
  alert: string | null;
  confirmable: boolean;
  visualCheckable: boolean;
  groups: GroupReadiness[];
}

export interface SectionReadiness {
  ready: boolean;
  questions: number;
  parts: PartReadiness[];
}

export interface StatusCard {
  title: string;
  status: string;
  detail: string;
}

export interface BookPdfReadiness {
  assigned: AssignedPages;
  heading: string;
  listening: SectionReadiness;
  reading: SectionReadiness;
  writing: { ready: boolean; pages: number[]; visualCheckable: boolean };
  speaking: { ready: boolean };
  answers: { ready: boolean; listening: number; reading: number };
  cards: StatusCard[];
  canSave: boolean;
}

// The engine's answer for one part or group, found by its id: an answer
// about an earlier state may list groups since removed or moved, and one
// of those must never be drawn on another group. A part or group the
// answer does not know yet has none.
export function answerFor<Entry extends { id: string }>(
  entries: readonly Entry[] | undefined,
  id: string,
): Entry | undefined {
  return entries?.find((entry) => entry.id === id);
}
