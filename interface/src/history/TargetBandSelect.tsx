import { setTargetBand } from "../objective/examStore";
import { settle } from "../shell/settle";
import { targetText } from "./historyLabels";

// 4.0 to 9.0 in half bands, as the engine accepts them.
const targets = Array.from({ length: 11 }, (_, i) => 4 + i / 2);
const none = "none";

// The band the candidate aims for, kept with the preferences; the engine's
// state answers it back, so the drop-down shows what was stored.
export function TargetBandSelect({ target }: { target: number | null }) {
  return (
    <label class="target-band">
      Target band
      <select
        value={target === null ? none : String(target)}
        onChange={(event) => {
          const picked = event.currentTarget.value;
          settle(setTargetBand(picked === none ? null : Number(picked)));
        }}
      >
        <option value={none}>None</option>
        {targets.map((band) => (
          <option key={band} value={String(band)}>
            {targetText(band)}
          </option>
        ))}
      </select>
    </label>
  );
}
