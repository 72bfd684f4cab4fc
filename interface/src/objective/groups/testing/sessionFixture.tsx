import type { ComponentChildren } from "preact";
import type { QuestionGroup } from "../../paper";
import type { ExamSession } from "../../session";
import { ExamSessionContext, OpenNoteContext } from "../../test/context";

// A running session holding the given groups in part 1; the rest of its
// fields are whatever a fresh reading session has.
export function sessionWith(groups: QuestionGroup[], changes: Partial<ExamSession> = {}): ExamSession {
  return {
    id: "session-1",
    mode: "practice",
    startedAt: 0,
    lastSeen: 0,
    endsAt: 900_000,
    untimed: false,
    test: { formatVersion: 1, type: "reading", title: "Test", durationSeconds: 900, parts: [{ part: 1, groups }] },
    key: { formatVersion: 1, answers: {} },
    responses: {},
    flagged: [],
    highlights: [],
    notes: [],
    currentQuestion: 1,
    activePart: 1,
    audioPart: -1,
    audioIndex: 0,
    audioOffset: 0,
    volume: 0.8,
    ...changes,
  };
}

export function InSession({ session, open = () => {}, children }: { session: ExamSession; open?: (id: string | null) => void; children: ComponentChildren }) {
  return (
    <ExamSessionContext.Provider value={session}>
      <OpenNoteContext.Provider value={{ openId: null, open }}>{children}</OpenNoteContext.Provider>
    </ExamSessionContext.Provider>
  );
}
