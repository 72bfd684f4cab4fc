import { settle } from "../../shell/settle";
import { examActions } from "../examStore";
import { NotesPanel } from "../groups/NotesPanel";
import { PassageView } from "../groups/PassageView";
import type { Passage, PaperPart } from "../paper";
import { PartQuestions } from "./PartQuestions";
import { PassageSplit } from "./PassageSplit";
import { questionOfElement } from "./questionElement";

interface WorkingAreaProps {
  part: PaperPart | undefined;
  // What the navigator calls a part, for the heading of its questions.
  unit: "Passage" | "Part";
  // The reading passage beside the questions, when the part has one.
  passage: Passage | undefined;
  paused: boolean;
  currentQuestion: number;
  openId: string | null;
  onOpenNote: (id: string | null) => void;
  splitRatio: number;
  onSplitRatio: (ratio: number) => void;
}

// Between the header and the navigator: the passage and the questions side
// by side, or the questions in one column, and the open note beside them.
// Inert while paused, under the pause cover.
export function WorkingArea(props: WorkingAreaProps) {
  const { part, passage, paused, currentQuestion, openId, onOpenNote } = props;

  // A control that takes the focus makes its question the current one.
  const onQuestionsFocus = (event: FocusEvent) => {
    const n = questionOfElement(event.target);
    if (n !== null && n !== currentQuestion) void settle(examActions.setCurrentQuestion(n));
  };

  const questions = part !== undefined && <PartQuestions part={part} unit={props.unit} />;
  return (
    <div class="test-work" inert={paused} key={part?.part}>
      {passage !== undefined ? (
        <PassageSplit
          ratio={props.splitRatio}
          onRatio={props.onSplitRatio}
          passage={<PassageView passage={passage} onOpenNote={onOpenNote} />}
          questions={questions}
          onQuestionsFocus={onQuestionsFocus}
        />
      ) : (
        <div class="test-pane questions-pane single-column" onFocusIn={onQuestionsFocus}>
          <div class="questions-column">{questions}</div>
        </div>
      )}
      {openId !== null && <NotesPanel openId={openId} onClose={() => onOpenNote(null)} onSelect={onOpenNote} />}
    </div>
  );
}
