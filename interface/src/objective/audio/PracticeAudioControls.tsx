import type { AudioEntry } from "../paper";
import type { AudioSequence } from "./useAudioSequence";

const speeds = [0.75, 1, 1.25, 1.5, 2];

interface PracticeAudioControlsProps {
  audio: readonly AudioEntry[];
  sequence: AudioSequence;
  paused: boolean;
}

// Speed, recording and replay: practice only.
export function PracticeAudioControls({ audio, sequence, paused }: PracticeAudioControlsProps) {
  // Once every recording has played the choice shows the last one.
  const shown = Math.min(sequence.index, audio.length - 1);
  return (
    <>
      <label class="audio-strip-field">
        Speed
        <select
          value={String(sequence.speed)}
          onChange={(event) => sequence.chooseSpeed(Number(event.currentTarget.value))}
        >
          {speeds.map((speed) => (
            <option key={speed} value={String(speed)}>
              {speed}
            </option>
          ))}
        </select>
      </label>
      <label class="audio-strip-field">
        Recording
        <select
          aria-label="Recording"
          value={String(shown)}
          onChange={(event) => sequence.chooseRecording(Number(event.currentTarget.value))}
        >
          {audio.map((entry, index) => (
            <option key={index} value={String(index)}>
              {`Part ${entry.part}`}
            </option>
          ))}
        </select>
      </label>
      <button type="button" disabled={paused} onClick={sequence.replay}>
        Replay
      </button>
    </>
  );
}
