import { useSaveState } from "../store/useSaveState";
import { saveIndicator } from "./saveIndicator";
import "./saveStatus.css";

// The save indicator of the exam headers and the library: the engine's
// store-wide save state, so a failed queued write, a submission whose writes
// failed and an exit refused because the last write failed all show here.
// Nothing is said until the engine has answered once.
export function SaveStatus() {
  const save = useSaveState();
  if (save === undefined) return <span class="save-status" role="status" />;
  const { text, alert } = saveIndicator(save);
  if (alert)
    return (
      <span class="save-status save-error" role="alert">
        {text}
      </span>
    );
  return (
    <span class="save-status" role="status">
      {text}
    </span>
  );
}
