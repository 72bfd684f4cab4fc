import type { LintIssue } from "../../objective/paper";
import { failureText } from "../../shell/failureText";
import type { DocumentReading } from "./readDocuments";

// One of the page's two files: the name it came under ("pasted JSON" for
// pasted text), the document while it has no blocking problem, and the
// findings of reading it.
export interface FileSlot<Value> {
  filename: string | null;
  value: Value | null;
  issues: LintIssue[];
}

export type SlotStatus = "empty" | "ok" | "error";

export const emptySlot: FileSlot<never> = { filename: null, value: null, issues: [] };

export function slotStatus(slot: FileSlot<unknown>): SlotStatus {
  if (slot.filename === null) return "empty";
  return slot.value !== null ? "ok" : "error";
}

export type SlotReader = (text: string, filename: string) => Promise<void>;

// Each new text replaces the slot entirely, and only the newest text may:
// a file dropped while an older one is still being checked must not be
// overwritten when the older answer arrives. An engine that cannot be
// reached is a finding about this file too, never an interruption.
export function slotReader<Value>(
  read: (text: string) => Promise<DocumentReading<Value>>,
  show: (slot: FileSlot<Value>) => void,
): SlotReader {
  let newest = 0;
  return async (text, filename) => {
    const reading = ++newest;
    const outcome = await read(text).catch(
      (failure: unknown): DocumentReading<Value> => ({
        value: null,
        issues: [{ level: "error", message: failureText(failure) }],
      }),
    );
    if (reading === newest) show({ filename, ...outcome });
  };
}
