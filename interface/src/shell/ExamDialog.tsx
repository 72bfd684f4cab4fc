import type { ComponentChildren } from "preact";
import { useId } from "preact/hooks";
import { useModalDialog } from "./useModalDialog";

interface ExamDialogProps {
  title: string;
  onClose: () => void;
  body: ComponentChildren;
  footer?: ComponentChildren;
}

// A titled modal dialog with a close button (useModalDialog).
export function ExamDialog({ title, onClose, body, footer }: ExamDialogProps) {
  const { dialog, close } = useModalDialog(onClose);
  const titleId = useId();

  return (
    <dialog ref={dialog} class="exam-dialog" aria-labelledby={titleId}>
      <div class="exam-dialog-box">
        <div class="exam-dialog-head">
          <h2 id={titleId}>{title}</h2>
          <button type="button" class="exam-dialog-close" aria-label="Close" onClick={close}>
            ×
          </button>
        </div>
        <div class="exam-dialog-body">{body}</div>
        {footer !== undefined && <div class="exam-dialog-footer">{footer}</div>}
      </div>
    </dialog>
  );
}
