import { useEffect, useState } from "preact/hooks";
import { settle } from "../../shell/settle";
import { examActions } from "../examStore";

// The session's volume, which is also saved as the candidate's preference.
// While the slider moves it shows where the hand is, not the stored value
// that is still on its way back from the engine.
export function VolumeControl({ volume }: { volume: number }) {
  const [moving, setMoving] = useState<number | null>(null);
  useEffect(() => {
    if (moving !== null && moving === volume) setMoving(null);
  }, [moving, volume]);
  return (
    <label class="audio-strip-field">
      Volume
      <input
        type="range"
        aria-label="Volume"
        min={0}
        max={1}
        step={0.02}
        value={moving ?? volume}
        onInput={(event) => {
          const chosen = Number(event.currentTarget.value);
          setMoving(chosen);
          void settle(examActions.setVolume(chosen));
        }}
      />
    </label>
  );
}
