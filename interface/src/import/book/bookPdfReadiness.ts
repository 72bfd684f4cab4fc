// What the engine decides about the panel's state: the pages each role
// has, what each part may use and whether it may be confirmed, the five
// status cards and whether the test may be saved.
import type { AssignedPages } from "./bookPdfState";

export interface GroupReadiness {
  ready: boolean;
  first: number | null;
  last: number | null;
  visualCheckable: boolean;
}

export interface PartReadiness {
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
