import { useCallback, useEffect, useMemo, useRef, useState } from "preact/hooks";
import { enterFullscreen } from "../../shell/fullscreen";
import { ExamTimeContext } from "../../store/examTime";
import { useCountdown } from "../../store/useCountdown";
import { examActions, type ExamStoreState } from "../examStore";
import { makeGeneralNote, newNoteId } from "../groups/noteTexts";
import { NotesPanel } from "../groups/NotesPanel";
import { PassageView } from "../groups/PassageView";
import { QuestionGroupView } from "../groups/QuestionGroupView";
import type { PaperPart } from "../paper";
import type { ExamSession } from "../session";
import { useExamState } from "../useExamState";
import { AnswersBar } from "./AnswersBar";
import { ExamSessionContext, OpenNoteContext, type OpenNote } from "./context";
import { FullscreenBar } from "./FullscreenBar";
import { goToQuestion } from "./goToQuestion";
import { InstructionsDialog } from "./InstructionsDialog";
import { PassageSplit } from "./PassageSplit";
import { PauseCover } from "./PauseCover";
import { questionOfElement } from "./questionElement";
import { QuestionNavigator } from "./QuestionNavigator";
import { answeredQuestions, questionOrder, stepQuestion, unansweredCount, type OrderedQuestion } from "./questionProgress";
import { examShortcutFor } from "./shortcuts";
import { SubmitDialog } from "./SubmitDialog";
import { TestHeader } from "./TestHeader";
import { useEngineExamTime } from "./useEngineExamTime";
import { useSplitRatio } from "./useSplitRatio";
import "./testScreen.css";

// The screen belongs to a running test; a finished one is shown by the
// results screen and no test at all by the library.
function leaveFor(state: ExamStoreState | undefined): string | null {
  if (state === undefined || !state.hydrated) return null;
  if (state.phase === "finished") return "/results";
  if (state.phase === "idle") return "/";
  return null;
}

// The part shown: the one the session names, or the first when it names none
// the paper has.
function activePartOf(session: ExamSession): PaperPart | undefined {
  const parts = session.test.parts;
  return parts.find((part) => part.part === session.activePart) ?? parts[0];
}

export function TestScreen() {
  const state = useExamState();
  const examTime = useEngineExamTime();
  const target = leaveFor(state);

  useEffect(() => {
    if (target !== null) location.replace(target);
  }, [target]);

  const session = state?.phase === "running" ? state.session : null;
  if (target !== null || state === undefined || session === null || examTime === null) return null;
  return (
    <ExamTimeContext.Provider value={examTime}>
      {/* A new session starts with a fresh view: no open note or dialog of
          the one before, and a countdown of its own. */}
      <RunningTest key={session.id} session={session} storedSplitRatio={state.splitRatio} />
    </ExamTimeContext.Provider>
  );
}

interface RunningTestProps {
  session: ExamSession;
  storedSplitRatio: number;
}

function RunningTest({ session, storedSplitRatio }: RunningTestProps) {
  const [openId, setOpenId] = useState<string | null>(null);
  const [showingInstructions, setShowingInstructions] = useState(false);
  const [confirmingSubmit, setConfirmingSubmit] = useState(false);
  const [answersShown, setAnswersShown] = useState(false);
  const [splitRatio, chooseSplitRatio] = useSplitRatio(storedSplitRatio);
  const askedForFullscreen = useRef(false);

  const paper = session.test;
  const paused = session.pausedAt != null;
  const practice = session.mode === "practice";
  const part = activePartOf(session);

  const order = useMemo(() => questionOrder(paper), [paper]);
  const answered = useMemo(() => answeredQuestions(paper, session.responses), [paper, session.responses]);

  // Asked once, when the paper is first shown; a refusal leaves the bar that
  // offers it again.
  useEffect(() => {
    if (askedForFullscreen.current) return;
    askedForFullscreen.current = true;
    void enterFullscreen();
  }, []);

  const endTime = session.untimed || paused ? null : session.endsAt;
  const remaining = useCountdown(endTime, () => {
    // A failed submission leaves the session running; the countdown does not
    // fire again for this end, and the candidate submits from the menu.
    examActions.submit("time").catch(() => {});
  });

  // A deleted note closes the panel that showed it.
  useEffect(() => {
    if (openId !== null && openId !== newNoteId && !session.notes.some((note) => note.id === openId)) setOpenId(null);
  }, [openId, session.notes]);

  const openNote = useMemo<OpenNote>(() => ({ openId, open: setOpenId }), [openId]);

  const goTo = useCallback(
    (question: OrderedQuestion) => goToQuestion(question.n, question.part, session.activePart),
    [session.activePart],
  );

  // Shortcuts listen on the whole window, reading the session through a
  // reference so the listener is added once.
  const latest = useRef({ session, order, goTo });
  latest.current = { session, order, goTo };
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      const shortcut = examShortcutFor(event);
      if (shortcut === null) return;
      event.preventDefault();
      const { session: current, order: steps, goTo: go } = latest.current;
      if (shortcut === "flag") {
        void examActions.toggleFlag(current.currentQuestion).catch(() => {});
        return;
      }
      const next = stepQuestion(steps, current.currentQuestion, shortcut === "next" ? 1 : -1);
      if (next !== null) go(next);
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, []);

  const onQuestionsFocus = (event: FocusEvent) => {
    const n = questionOfElement(event.target);
    if (n !== null && n !== latest.current.session.currentQuestion) {
      void examActions.setCurrentQuestion(n).catch(() => {});
    }
  };

  const showNotes = () => {
    if (openId !== null && session.notes.some((note) => note.id === openId)) return;
    setOpenId(session.notes[0]?.id ?? null);
  };

  // The panel opens on the new note at once, before the engine has made it,
  // so that what is typed straight away goes into it.
  const newNote = () => {
    setOpenId(newNoteId);
    const stillWaiting = (then: string | null) => (current: string | null) => (current === newNoteId ? then : current);
    makeGeneralNote().then(
      (id) => setOpenId(stillWaiting(id)),
      () => setOpenId(stillWaiting(null)),
    );
  };

  const submitNow = () => {
    setConfirmingSubmit(false);
    // The screen leaves once the store reports the test finished; a failure
    // keeps it here with the session still running.
    examActions.submit("manual").catch(() => {});
  };

  const questions = part !== undefined && (
    <>
      {part.instructions !== undefined && part.instructions !== "" && (
        <div class="part-instructions keep-lines">{part.instructions}</div>
      )}
      {part.groups.map((group, index) => (
        <QuestionGroupView group={group} key={`${part.part}-${index}`} />
      ))}
      <div class="questions-end" aria-hidden="true" />
    </>
  );

  const passage = paper.type === "reading" ? part?.passage : undefined;
  const notesPanel = openId !== null && (
    <NotesPanel openId={openId} onClose={() => setOpenId(null)} onSelect={setOpenId} />
  );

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
            onTogglePause={() => void examActions.togglePause().catch(() => {})}
            onToggleAnswers={() => setAnswersShown(!answersShown)}
            onShowInstructions={() => setShowingInstructions(true)}
            onSubmit={() => setConfirmingSubmit(true)}
          />
          <FullscreenBar />
          {practice && answersShown && <AnswersBar answerKey={session.key} />}
          <div class="test-body">
            <div class="test-work" inert={paused} key={part?.part}>
              {passage !== undefined ? (
                <PassageSplit
                  ratio={splitRatio}
                  onRatio={chooseSplitRatio}
                  passage={<PassageView passage={passage} onOpenNote={setOpenId} />}
                  questions={questions}
                  onQuestionsFocus={onQuestionsFocus}
                />
              ) : (
                <div class="test-pane questions-pane single-column" onFocusIn={onQuestionsFocus}>
                  <div class="questions-column">{questions}</div>
                </div>
              )}
              {notesPanel}
            </div>
            {paused && <PauseCover onResume={() => void examActions.togglePause().catch(() => {})} />}
          </div>
          <QuestionNavigator
            parts={paper.parts}
            unit={paper.type === "reading" ? "Passage" : "Part"}
            activePart={session.activePart}
            order={order}
            answered={answered}
            flagged={session.flagged}
            currentQuestion={session.currentQuestion}
            onShowPart={(partNumber) => void examActions.setActivePart(partNumber).catch(() => {})}
            onGoTo={goTo}
          />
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
