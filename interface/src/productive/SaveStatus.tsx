import { useEngineAway } from "../store/useEngineAway";
import { useSaveState } from "../store/useSaveState";
import { useRecorderState } from "./recorder/useRecorderState";
import { saveIndicator } from "./saveIndicator";
import "./saveStatus.css";

// The save indicator of the exam headers and the library: the engine's
// store-wide save state, so a failed queued write, a submission whose writes
// failed and an exit refused because the last write failed all show here,
// and the recorder's, so does a Speaking answer not yet stored; and whether
// the engine is out of reach, so nothing is called saved that may not be.
// Nothing is said until the engine has answered once.
export function SaveStatus() {
  const save = useSaveState();
  const recorder = useRecorderState();
  const away = useEngineAway();
  if (save === undefined && !away) return <span class="save-status" role="status" />;
  const { text, alert } = saveIndicator(save ?? { pending: 0 }, recorder, away);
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
