import type { QuestionPaper } from "../objective/paper";
import { preflightAudio } from "../objective/audio/preflightAudio";
import { callEngine } from "../shell/engine";

interface MockPackage {
  sections: { listening?: { paper: QuestionPaper } };
}

// The whole package of a library test.
export function storedTest(id: string): Promise<MockPackage> {
  return callEngine<MockPackage>("libraryTest", { id });
}

// Opens a full mock of a package. The engine's checks come first, so their
// messages do; the recordings are then measured in this page's own player,
// which is the one that must play them, and the engine computes Listening's
// time from what was measured.
export async function startFullMock(test: MockPackage): Promise<unknown> {
  await callEngine("checkMockRun", { test });
  const listening = test.sections.listening!.paper;
  const checked = await preflightAudio(listening);
  const durations = (checked.audio ?? []).map((entry) => entry.duration ?? 0);
  return callEngine("createMockRun", { test, durations });
}
