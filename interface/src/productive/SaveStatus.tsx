import { SettledAnnouncement } from "../shell/SettledAnnouncement";
import { useEngineAway } from "../store/useEngineAway";
import { useSaveState } from "../store/useSaveState";
import { useRecorderState } from "./recorder/useRecorderState";
import { saveIndicator, savingText } from "./saveIndicator";
import "./saveStatus.css";

// The save indicator of the exam headers and the library: the engine's
// store-wide save state, so a failed queued write, a submission whose writes
// failed and an exit refused because the last write failed all show here,
// and the recorder's, so does a Speaking answer not yet stored; and whether
// the engine is out of reach, so nothing is called saved that may not be.
// Nothing is said until the engine has answered once. A failure is an alert,
// read at once; the ordinary words flicker at every keystroke, so the status
// on screen is quiet and only the word it settles on is read, politely:
// "Saving…" itself is never read, only where the saving ends.
export function SaveStatus() {
  const save = useSaveState();
  const recorder = useRecorderState();
  const away = useEngineAway();
  const { text, alert } =
    save === undefined && !away ? { text: "", alert: false } : saveIndicator(save ?? { pending: 0 }, recorder, away);
  if (alert)
    return (
      <span class="save-status save-error" role="alert">
        {text}
      </span>
    );
  return (
    <>
      <span class="save-status" role="status" aria-live="off">
        {text}
      </span>
      {/* Born with the first word the engine gives, which is not news. */}
      {text !== "" && <SettledAnnouncement text={text} passing={text === savingText} />}
    </>
  );
}
