import type { QuestionPaper } from "../objective/paper";
import { startObjectiveSession } from "../objective/startObjectiveSession";
import { checkMicrophoneAccess } from "../productive/recorder/microphoneAccess";
import { workActions } from "../productive/workStore";
import { callEngine } from "../shell/engine";
import type { SectionName } from "./libraryOverview";

interface PracticeStart {
  paper: unknown;
  key?: unknown;
  options: object;
}

// Starts one section of a library test in practice mode and names the
// screen to open. The engine hands over the paper (only the chosen part, if
// one is chosen) and the options that tie the session to the test.
export async function startPracticeSection(
  id: string,
  section: SectionName,
  part: number,
  untimed: boolean,
): Promise<string> {
  const start = await callEngine<PracticeStart>("practiceSection", { id, section, part, untimed });
  if (section === "listening" || section === "reading") {
    return startObjectiveSession(start.paper as QuestionPaper, start.key, start.options);
  }
  if (section === "writing") {
    await workActions.startWriting(start.paper, start.options);
    return "/writing";
  }
  await checkMicrophoneAccess();
  await workActions.startSpeaking(start.paper, start.options);
  return "/speaking";
}
