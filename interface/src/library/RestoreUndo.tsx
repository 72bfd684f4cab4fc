import { useEffect, useRef, useState } from "preact/hooks";
import { failureText } from "../shell/failureText";
import { useBusyWork } from "../shell/useBusyWork";
import { type LastRestore, readLastRestore, undoLastRestore } from "./dataBackup";

// The date and time a person reads, in their own locale.
const momentText = (milliseconds: number) =>
  new Date(milliseconds).toLocaleString(undefined, { dateStyle: "long", timeStyle: "short" });

// "Undo the last restore" in the help dialog, offered only while the data a
// restore replaced is still kept. Like the restore, it is confirmed first,
// and once done every screen must start again on the data put back, so the
// page goes to the library when the user has read where the data it replaced
// went (or the dialog closes).
export function RestoreUndo() {
  const [last, setLast] = useState<LastRestore | null>(null);
  const [confirming, setConfirming] = useState(false);
  const [undone, setUndone] = useState<string | null>(null);
  const [error, setError] = useState("");
  const [busy, run] = useBusyWork(setError);
  const undoneRef = useRef(false);

  useEffect(() => {
    readLastRestore().then(setLast, (failure: unknown) => setError(failureText(failure)));
    return () => {
      if (undoneRef.current) window.location.assign("/");
    };
  }, []);

  const undo = () =>
    run("Undoing the restore…", async () => {
      setConfirming(false);
      const kept = await undoLastRestore();
      undoneRef.current = true;
      setUndone(kept);
    });

  if (undone !== null)
    return (
      <div class="restore-undo">
        <p role="status">The restore was undone. The data it had put in place is kept in {undone}.</p>
        <div class="data-backup-actions">
          <button type="button" onClick={() => window.location.assign("/")}>
            Open the library
          </button>
        </div>
      </div>
    );
  if (last === null) return error !== "" ? <p role="alert">{error}</p> : null;

  return (
    <div class="restore-undo">
      <p class="library-muted">
        The restore of {momentText(last.restoredAt)} replaced your earlier data, which is kept in{" "}
        <code>{last.replaced}</code>.
      </p>
      <div class="data-backup-actions">
        <button type="button" disabled={busy !== "" || confirming} onClick={() => setConfirming(true)}>
          Undo the last restore
        </button>
      </div>
      {confirming && (
        <div class="data-backup-confirm" role="group" aria-label="Confirm the undo">
          <p>
            Undoing the restore puts back the data it replaced. Your current data is not deleted: it is moved to a new
            folder named <code>undone-</code> and the date and time, inside your data folder.
          </p>
          <div class="data-backup-actions">
            <button type="button" onClick={undo}>
              Undo the restore
            </button>
            <button type="button" onClick={() => setConfirming(false)}>
              Cancel
            </button>
          </div>
        </div>
      )}
      {busy !== "" && <p role="status">{busy}</p>}
      {error !== "" && <p role="alert">{error}</p>}
    </div>
  );
}
