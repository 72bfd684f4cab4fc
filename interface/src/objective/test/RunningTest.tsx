import { useCallback, useEffect, useMemo, useState } from "preact/hooks";
import { enterFullscreen } from "../../shell/fullscreen";
import { settle } from "../../shell/settle";
import { examActions } from "../examStore";
import type { PaperPart } from "../paper";
import type { ExamSession } from "../session";
import { AudioStrip } from "../audio/AudioStrip";
import { AnswersBar } from "./AnswersBar";
import { ExamSessionContext, OpenNoteContext } from "./context";
import { FullscreenBar } from "./FullscreenBar";
import { goToQuestion } from "./goToQuestion";
import { InstructionsDialog } from "./InstructionsDialog";
import { PauseCover } from "../../shell/PauseCover";
import { QuestionNavigator } from "./QuestionNavigator";
import { answeredQuestions, questionOrder, unansweredCount, type OrderedQuestion } from "./questionProgress";
import { SubmitDialog } from "./SubmitDialog";
import { TestHeader } from "./TestHeader";
import { useExamShortcuts } from "./useExamShortcuts";
import { useOpenNote } from "./useOpenNote";
import { useSplitRatio } from "./useSplitRatio";
import { useTimeUpSubmission } from "./useTimeUpSubmission";
import { WorkingArea } from "./WorkingArea";

interface RunningTestProps {
  session: ExamSession;
  storedSplitRatio: number;
}

// The part shown: the one the session names, or the first when it names none
// the paper has.
function activePartOf(session: ExamSession): PaperPart | undefined {
  const parts = session.test.parts;
  return parts.find((part) => part.part === session.activePart) ?? parts[0];
}

const togglePause = () => void settle(examActions.togglePause());
const showPart = (part: number) => void settle(examActions.setActivePart(part));

// The screen of one running session, top to bottom: header, fullscreen bar,
// practice answers, the working area (under the pause cover while paused),
// the question navigator, the audio strip of a Listening paper, and the two
// dialogs.
export function RunningTest({ session, storedSplitRatio }: RunningTestProps) {
  const [showingInstructions, setShowingInstructions] = useState(false);
  const [confirmingSubmit, setConfirmingSubmit] = useState(false);
  const [answersShown, setAnswersShown] = useState(false);
  const [splitRatio, chooseSplitRatio] = useSplitRatio(storedSplitRatio);
  const { openNote, showNotes, newNote } = useOpenNote(session.notes);
  const remaining = useTimeUpSubmission(session);

  const paper = session.test;
  const paused = session.pausedAt != null;
  const practice = session.mode === "practice";
  const part = activePartOf(session);

  const order = useMemo(() => questionOrder(paper), [paper]);
  const answered = useMemo(() => answeredQuestions(paper, session.responses), [paper, session.responses]);
  const goTo = useCallback(
    (question: OrderedQuestion) => goToQuestion(question.n, question.part, session.activePart),
    [session.activePart],
  );
  useExamShortcuts(session, order, goTo);

  // Asked once, when the paper is first shown; a refusal leaves the bar that
  // offers it again.
  useEffect(() => void enterFullscreen(), []);

  const submitNow = () => {
    setConfirmingSubmit(false);
    // The screen leaves once the store reports the test finished; a failure
    // keeps it here with the session running and shows in the save indicator.
    void settle(examActions.submit("manual"));
  };

  return (
    <ExamSessionContext.Provider value={session}>
      <OpenNoteContext.Provider value={openNote}>
        <div class="test-screen">
          <TestHeader
            title={`${paper.type.toUpperCase()} · Part ${session.activePart}`}
            remaining={remaining}
            untimed={session.untimed}
            paused={paused}
            practice={practice}
            noteCount={session.notes.length}
            answersShown={answersShown}
            onShowNotes={showNotes}
            onNewNote={newNote}
            onTogglePause={togglePause}
            onToggleAnswers={() => setAnswersShown(!answersShown)}
            onShowInstructions={() => setShowingInstructions(true)}
            onSubmit={() => setConfirmingSubmit(true)}
          />
          <FullscreenBar />
          {practice && answersShown && <AnswersBar answerKey={session.key} />}
          <main class="test-body">
            <WorkingArea
              part={part}
              unit={paper.type === "reading" ? "Passage" : "Part"}
              passage={paper.type === "reading" ? part?.passage : undefined}
              paused={paused}
              currentQuestion={session.currentQuestion}
              openId={openNote.openId}
              onOpenNote={openNote.open}
              splitRatio={splitRatio}
              onSplitRatio={chooseSplitRatio}
            />
            {paused && <PauseCover onResume={togglePause} />}
          </main>
          <QuestionNavigator
            parts={paper.parts}
            unit={paper.type === "reading" ? "Passage" : "Part"}
            activePart={session.activePart}
            order={order}
            answered={answered}
            flagged={session.flagged}
            currentQuestion={session.currentQuestion}
            onShowPart={showPart}
            onGoTo={goTo}
          />
          {paper.type === "listening" && <AudioStrip session={session} />}
        </div>
        {showingInstructions && (
          <InstructionsDialog instructions={paper.instructions} onClose={() => setShowingInstructions(false)} />
        )}
        {confirmingSubmit && (
          <SubmitDialog
            unanswered={unansweredCount(order, answered)}
            onKeepWorking={() => setConfirmingSubmit(false)}
            onSubmitNow={submitNow}
          />
        )}
      </OpenNoteContext.Provider>
    </ExamSessionContext.Provider>
  );
}
