import { useEffect, useRef, useState } from "preact/hooks";
import { failureText } from "../shell/failureText";
import { hostAvailable } from "../shell/host";
import { useBusyWork } from "../shell/useBusyWork";
import { backUpData, readDataFolder, restoreFromBackup } from "./dataBackup";

// The help dialog's part about the data: where it lives, a backup of all of
// it in one file, and a restore. A restore reopens every screen on the
// restored data, so the page starts again from the library.
export function DataBackup() {
  const [folder, setFolder] = useState<string | null>(null);
  const [status, setStatus] = useState("");
  const [error, setError] = useState("");
  const [busy, run] = useBusyWork(setError);
  const picker = useRef<HTMLInputElement>(null);

  useEffect(() => {
    readDataFolder().then(setFolder, (failure: unknown) => setError(failureText(failure)));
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
      setStatus("Backup restored. Your previous data is kept in " + replaced + ".");
      window.location.assign("/");
    });

  const chooseRestore = () => {
    if (hostAvailable()) void restore();
    else picker.current?.click();
  };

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
        <button type="button" disabled={busy !== ""} onClick={chooseRestore}>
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
      {busy !== "" && <p role="status">{busy}</p>}
      {status !== "" && <p role="status">{status}</p>}
      {error !== "" && <p role="alert">{error}</p>}
    </section>
  );
}
