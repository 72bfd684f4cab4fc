import { useState } from "preact/hooks";
import { emptySlot, slotReader, type FileSlot, type SlotReader } from "./fileSlot";
import type { DocumentReading } from "./readDocuments";

// A file slot of the page and the handler that reads a new text into it.
export function useFileSlot<Value>(
  read: (text: string) => Promise<DocumentReading<Value>>,
): [FileSlot<Value>, SlotReader] {
  const [slot, setSlot] = useState<FileSlot<Value>>(emptySlot);
  const [reader] = useState(() => slotReader(read, setSlot));
  return [slot, reader];
}
