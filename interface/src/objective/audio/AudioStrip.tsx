import { useRef } from "preact/hooks";
import type { AudioEntry } from "../paper";
import type { ExamSession } from "../session";
import { PracticeAudioControls } from "./PracticeAudioControls";
import { useAudioSequence } from "./useAudioSequence";
import { VolumeControl } from "./VolumeControl";
import "./audioStrip.css";

interface AudioStripProps {
  session: ExamSession;
}

function Strip({ session, audio }: { session: ExamSession; audio: readonly AudioEntry[] }) {
  const playerRef = useRef<HTMLAudioElement>(null);
  const sequence = useAudioSequence(session, audio, playerRef);
  const practice = session.mode === "practice";
  const paused = session.pausedAt != null;
  return (
    <section class="audio-strip" aria-label="Audio">
      {/* A mock offers no way to pause, seek or replay. */}
      <audio
        ref={playerRef}
        class="audio-strip-player"
        controls={practice && !paused}
        onLoadedMetadata={sequence.onLoadedMetadata}
        onTimeUpdate={sequence.onTimeUpdate}
        onEnded={sequence.onEnded}
        onError={sequence.onError}
      />
      {sequence.loading && <span role="status">Loading audio…</span>}
      {sequence.error !== "" && (
        <span class="alert audio-strip-error" role="alert">
          {sequence.error}
        </span>
      )}
      {sequence.needsGesture && (
        <button type="button" class="button-primary" onClick={sequence.enableAudio}>
          Enable audio
        </button>
      )}
      {practice && <PracticeAudioControls audio={audio} sequence={sequence} paused={paused} />}
      <VolumeControl volume={session.volume ?? 0.8} />
    </section>
  );
}

// The recordings of a Listening paper, below the question navigator.
export function AudioStrip({ session }: AudioStripProps) {
  const audio = session.test.audio ?? [];
  if (audio.length === 0)
    return (
      <section class="audio-strip" aria-label="Audio">
        <span class="alert" role="alert">
          No audio attached.
        </span>
      </section>
    );
  return <Strip session={session} audio={audio} />;
}
