import { useState } from "preact/hooks";
import { failureText } from "../../shell/failureText";
import { saveBlob } from "../../shell/saveBlob";
import { fetchStoredFile } from "../../store/mediaAddress";
import { useResolvedMedia } from "../../store/useResolvedMedia";
import type { RecordingEntry } from "../workSession";
import { recordingFileName } from "./recordingDownload";

const timeOfDay = new Intl.DateTimeFormat(undefined, { hour: "2-digit", minute: "2-digit", second: "2-digit" });

// One stored answer: what it answers, how long it is, a player and a
// download. The file is assembled afresh whenever the entry has grown.
export function RecordingItem({ entry }: { entry: RecordingEntry }) {
  const resolved = useResolvedMedia(entry.asset, entry.duration);
  const [downloadFailure, setDownloadFailure] = useState("");
  const failure = resolved.state === "failed" ? resolved.error : downloadFailure;

  const download = async () => {
    setDownloadFailure("");
    try {
      const file = await fetchStoredFile(entry.asset);
      await saveBlob(file, recordingFileName(entry.id, file.type));
    } catch (error) {
      setDownloadFailure(failureText(error));
    }
  };

  return (
    <div class="recording-item">
      <small>
        {`Part ${entry.part} · ${entry.duration.toFixed(1)}s · ${timeOfDay.format(entry.startedAt)}`}
        {entry.interrupted === true && " · Interrupted"}
      </small>
      {failure !== "" && (
        <p class="alert" role="alert">
          {failure}
        </p>
      )}
      {resolved.state === "ready" && (
        <div class="recording-item-controls">
          <audio controls preload="none" src={resolved.url} aria-label={`Recording, Part ${entry.part}`} />
          <button type="button" onClick={() => void download()}>
            Download recording
          </button>
        </div>
      )}
    </div>
  );
}
