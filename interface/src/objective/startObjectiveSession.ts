import { preflightAudio } from "./audio/preflightAudio";
import { examActions } from "./examStore";
import type { QuestionPaper } from "./paper";

// Starts a Listening or Reading session and names the screen that sits it.
// The recordings are measured first, in the player that will play them, so
// that the clock never starts on a file this web view cannot play.
export async function startObjectiveSession(paper: QuestionPaper, key: unknown, options: object = {}): Promise<string> {
  const measured = await preflightAudio(paper);
  await examActions.start(measured, key, options);
  return "/test";
}
