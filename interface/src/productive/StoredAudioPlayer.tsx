import { useState } from "preact/hooks";
import { useResolvedMedia } from "../store/useResolvedMedia";
import "./storedAudioPlayer.css";

interface StoredAudioPlayerProps {
  // An `asset:` or `recording:` reference, or an address served as it is.
  reference: string;
  label: string;
}

const unplayable = "Error: The audio could not be played.";

// A recording to listen back to at leisure, with the player's own controls.
// Stored media play from a temporary address that goes with the player or
// with its reference; only the metadata loads until the candidate presses
// play, so a screen of several players fetches no audio it is not asked for.
export function StoredAudioPlayer({ reference, label }: StoredAudioPlayerProps) {
  const resolved = useResolvedMedia(reference);
  // An address that resolved but that the element cannot load or decode.
  const [brokenUrl, setBrokenUrl] = useState<string | null>(null);
  const failure =
    resolved.state === "failed" ? resolved.error : resolved.state === "ready" && resolved.url === brokenUrl ? unplayable : null;
  return (
    <figure class="stored-audio">
      <figcaption>{label}</figcaption>
      {failure !== null && (
        <p class="alert" role="alert">
          {failure}
        </p>
      )}
      {failure === null && resolved.state === "ready" && (
        <audio
          controls
          preload="metadata"
          src={resolved.url}
          aria-label={label}
          onError={() => setBrokenUrl(resolved.url)}
        />
      )}
    </figure>
  );
}
