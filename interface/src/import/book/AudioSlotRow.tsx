import type { AudioSlot } from "./bookPdfState";

interface AudioSlotRowProps {
  index: number;
  slot: AudioSlot | null;
  onMove: (to: number) => void;
  onRemove: () => void;
  // What the player found out about the file at `url`.
  onChecked: (url: string, playable: boolean) => void;
}

const parts = [1, 2, 3, 4];

// One Listening part's recording: missing, or the chosen file with a player
// to listen to it before confirming.
export function AudioSlotRow({ index, slot, onMove, onRemove, onChecked }: AudioSlotRowProps) {
  const n = index + 1;
  return (
    <div class="book-audio-row" role="group" aria-label={`Part ${n}`}>
      <strong>{`Part ${n}`}</strong>
      {slot === null ? (
        <span>Missing</span>
      ) : (
        <>
          <span>{slot.file.name}</span>
          <audio
            controls
            preload="metadata"
            aria-label={`Part ${n} audio preview`}
            src={slot.url}
            onLoadedMetadata={(event) => {
              const duration = event.currentTarget.duration;
              if (Number.isFinite(duration) && duration > 0) onChecked(slot.url, true);
            }}
            onError={() => onChecked(slot.url, false)}
          />
          <span>{slot.playable ? "Playable" : "Checking audio…"}</span>
          <label>
            Move to{" "}
            <select
              aria-label={`Move ${slot.file.name} to part`}
              value={String(n)}
              onChange={(event) => onMove(Number(event.currentTarget.value) - 1)}
            >
              {parts.map((part) => (
                <option key={part} value={String(part)}>
                  {`Part ${part}`}
                </option>
              ))}
            </select>
          </label>
          <button type="button" onClick={onRemove}>
            Remove
          </button>
        </>
      )}
    </div>
  );
}
