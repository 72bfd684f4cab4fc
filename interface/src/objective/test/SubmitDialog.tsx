import { ExamDialog } from "../../shell/ExamDialog";

interface SubmitDialogProps {
  unanswered: number;
  onKeepWorking: () => void;
  onSubmitNow: () => void;
}

export function unansweredText(unanswered: number): string {
  if (unanswered === 0) return "All questions are answered.";
  const noun = unanswered === 1 ? "question" : "questions";
  return `You have ${unanswered} unanswered ${noun}. They will be marked incorrect.`;
}

// The confirmation of an early submission. Every way of closing it other
// than "Submit now" keeps the candidate working.
export function SubmitDialog({ unanswered, onKeepWorking, onSubmitNow }: SubmitDialogProps) {
  return (
    <ExamDialog
      title="Submit test"
      onClose={onKeepWorking}
      body={
        <>
          <p>{unansweredText(unanswered)}</p>
          <p class="submit-dialog-remark">
            Your answers will be saved. A full mock continues to the next section; scores are revealed only after Writing.
          </p>
        </>
      }
      footer={
        <>
          <button type="button" onClick={onKeepWorking}>
            Keep working
          </button>
          <button type="button" class="button-primary" onClick={onSubmitNow}>
            Submit now
          </button>
        </>
      }
    />
  );
}
