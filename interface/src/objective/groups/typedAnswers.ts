import { HeldEdits } from "../../store/heldEdits";

// What the user typed into each text answer (or chose in a drop-down), kept
// until the engine has shown it back. Shared by every field of a question (its block and its inline
// gap), and keyed by session so a new test never shows an old test's text.
export const typedAnswers = new HeldEdits<string>((a, b) => a === b);

export const typedAnswerKey = (sessionId: string, n: number) => `${sessionId}:${n}`;
