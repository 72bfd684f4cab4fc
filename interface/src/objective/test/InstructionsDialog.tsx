import { ExamDialog } from "../../shell/ExamDialog";

interface InstructionsDialogProps {
  instructions: string | undefined;
  onClose: () => void;
}

export function InstructionsDialog({ instructions, onClose }: InstructionsDialogProps) {
  const text = instructions !== undefined && instructions.trim() !== "" ? instructions : undefined;
  return (
    <ExamDialog
      title="Test Instructions"
      onClose={onClose}
      body={<p class="keep-lines">{text ?? "No instructions were supplied with this test file."}</p>}
    />
  );
}
