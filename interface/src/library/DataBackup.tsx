import { useEffect, useRef, useState } from "preact/hooks";
import { failureText } from "../shell/failureText";
import { hostAvailable } from "../shell/host";
import { useBusyWork } from "../shell/useBusyWork";
import { backUpData, readDataFolder, restoreFromBackup } from "./dataBackup";
import { RestoreUndo } from "./RestoreUndo";

// The help dialog's part about the data: where it lives, a backup of all of
// it in one file, and a restore. A restore replaces everything, so it is
// confirmed first; afterwards every screen must start again on the restored
// data, so the page goes back to the library once the user has read where
// the replaced data went (or the dialog closes).
export function DataBackup() {
  const [folder, setFolder] = useState<string | null>(null);
  const [status, setStatus] = useState("");
  const [error, setError] = useState("");
  const [confirming, setConfirming] = useState(false);
  const [restored, setRestored] = useState(false);
  const [busy, run] = useBusyWork(setError);
  const picker = useRef<HTMLInputElement>(null);
  const restoredRef = useRef(false);

  useEffect(() => {
    readDataFolder().then(setFolder, (failure: unknown) => setError(failureText(failure)));
    return () => {
      if (restoredRef.current) window.location.assign("/");
    };
  }, []);

  const backUp = () =>
    run("Backing up…", async () => {
      setStatus("");
      if (await backUpData()) setStatus("Backup saved.");
    });

  const restore = (file?: File) =>
    run("Restoring…", async () => {
      setStatus("");
      const replaced = await restoreFromBackup(file);
      if (replaced === null) return;
      restoredRef.current = true;
      setRestored(true);
      setStatus("Backup restored. Your previous data is kept in " + replaced + ".");
    });

  const chooseRestore = () => {
    setConfirming(false);
    if (hostAvailable()) void restore();
    else picker.current?.click();
  };

  if (restored)
    return (
      <section class="data-backup" aria-label="Your data">
        <p role="status">{status}</p>
        <div class="data-backup-actions">
          <button type="button" onClick={() => window.location.assign("/")}>
            Open the restored library
          </button>
        </div>
      </section>
    );

  return (
    <section class="data-backup" aria-label="Your data">
      <p>
        Your data folder: <code>{folder ?? "…"}</code>
      </p>
      <p class="library-muted">
        A backup is one file with all your tests, answers, essays, recordings, history and preferences. Restoring one
        replaces your current data, which is kept in a dated folder inside the data folder.
      </p>
      <div class="data-backup-actions">
        <button type="button" disabled={busy !== ""} onClick={backUp}>
          Back up my data…
        </button>
        <button
          type="button"
          disabled={busy !== "" || confirming}
          onClick={() => {
            setStatus("");
            setConfirming(true);
          }}
        >
          Restore from backup…
        </button>
        <input
          ref={picker}
          type="file"
          hidden
          aria-label="Backup file"
          accept=".sqlite,application/vnd.sqlite3"
          onChange={(event) => {
            const input = event.currentTarget;
            const file = input.files?.[0];
            input.value = "";
            if (file !== undefined) void restore(file);
          }}
        />
      </div>
      {confirming && (
        <div class="data-backup-confirm" role="group" aria-label="Confirm the restore">
          <p>
            Restoring replaces all your current data with the backup. Your current data is not deleted: it is moved to
            a new folder named <code>replaced-</code> and the date and time, inside your data folder.
          </p>
          <div class="data-backup-actions">
            <button type="button" onClick={chooseRestore}>
              Choose the backup…
            </button>
            <button type="button" onClick={() => setConfirming(false)}>
              Cancel
            </button>
          </div>
        </div>
      )}
      {busy !== "" && <p role="status">{busy}</p>}
      {status !== "" && <p role="status">{status}</p>}
      {error !== "" && <p role="alert">{error}</p>}
      <RestoreUndo />
    </section>
  );
}
