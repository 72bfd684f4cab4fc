import { createContext } from "preact";
import type { ExamSession } from "../session";

// The note shown in the notes panel. The test screen holds it; the
// annotation toolbars and the notes panel read and change it.
export interface OpenNote {
  openId: string | null;
  open: (id: string | null) => void;
}

export const OpenNoteContext = createContext<OpenNote>({ openId: null, open: () => {} });

// The running session the question groups draw and answer into.
export const ExamSessionContext = createContext<ExamSession | null>(null);
