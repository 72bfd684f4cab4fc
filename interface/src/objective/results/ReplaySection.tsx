import { StoredAudioPlayer } from "../../productive/StoredAudioPlayer";
import type { AudioEntry } from "../paper";

// The test's recordings, free to pause, seek and replay now that no clock
// governs them. Not printed: a page cannot play.
export function ReplaySection({ audio }: { audio: readonly AudioEntry[] }) {
  return (
    <section class="results-section no-print" aria-labelledby="replay-heading">
      <h2 id="replay-heading">Replay the recordings</h2>
      <p>Now that the test is over you can pause, seek and replay freely.</p>
      <div class="replay-players">
        {audio.map((entry, index) => (
          <StoredAudioPlayer key={index} reference={entry.url} label={`Part ${entry.part}`} />
        ))}
      </div>
    </section>
  );
}
