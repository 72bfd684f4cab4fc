import { ExamDialog } from "../../shell/ExamDialog";
import { KeyboardGuide } from "./KeyboardGuide";

interface InstructionsDialogProps {
  instructions: string | undefined;
  onClose: () => void;
}

// The paper's instructions, and after them how the whole test is sat from
// the keyboard: the test screen's one place of help.
export function InstructionsDialog({ instructions, onClose }: InstructionsDialogProps) {
  const text = instructions !== undefined && instructions.trim() !== "" ? instructions : undefined;
  return (
    <ExamDialog
      title="Test Instructions"
      onClose={onClose}
      body={
        <>
          <p class="keep-lines">{text ?? "No instructions were supplied with this test file."}</p>
          <KeyboardGuide />
        </>
      }
    />
  );
}
