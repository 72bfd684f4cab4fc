import { useEffect, useLayoutEffect, useRef, useState } from "preact/hooks";
import { useResolvedMedia } from "../../store/useResolvedMedia";
import "./groups.css";

interface ImageViewerProps {
  reference: string;
  alt: string;
}

// The whole image over the window, at its natural size, until closed.
function EnlargedImage({ url, alt, onClose }: { url: string; alt: string; onClose: () => void }) {
  const layer = useRef<HTMLDialogElement>(null);
  useLayoutEffect(() => {
    const dialog = layer.current!;
    dialog.showModal();
    return () => {
      if (dialog.open) dialog.close();
    };
  }, []);
  return (
    <dialog
      ref={layer}
      class="image-layer"
      aria-label={alt}
      onCancel={(event) => {
        // Escape: the layer goes when the viewer removes it.
        event.preventDefault();
        onClose();
      }}
      // Should the browser close it regardless, the viewer follows.
      onClose={onClose}
    >
      <div class="image-layer-bar">
        <button type="button" class="button-primary" onClick={onClose}>
          Close image
        </button>
      </div>
      <img class="image-layer-image" src={url} alt={alt} />
    </dialog>
  );
}

// A paper's image: a stored file through the engine, a staged one from the
// screen, or an address as written. Temporary addresses are released as soon
// as the image goes or its reference changes.
export function ImageViewer({ reference, alt }: ImageViewerProps) {
  const resolved = useResolvedMedia(reference);
  // An address that resolved but does not load as an image.
  const [brokenUrl, setBrokenUrl] = useState<string | null>(null);
  const [enlarged, setEnlarged] = useState(false);

  useEffect(() => setEnlarged(false), [reference]);

  const shown: typeof resolved =
    resolved.state === "ready" && resolved.url === brokenUrl
      ? { state: "failed", error: "Error: The image could not be loaded." }
      : resolved;
  if (shown.state === "loading") return <p class="image-status">Loading image…</p>;
  if (shown.state === "failed")
    return (
      <p class="alert" role="alert">
        {"Image unavailable: " + shown.error}
      </p>
    );
  return (
    <div class="image-viewer">
      <button type="button" class="image-enlarge" aria-label={"Enlarge " + alt} onClick={() => setEnlarged(true)}>
        <img
          src={shown.url}
          alt={alt}
          onError={() => setBrokenUrl(shown.url)}
        />
      </button>
      {enlarged && <EnlargedImage url={shown.url} alt={alt} onClose={() => setEnlarged(false)} />}
    </div>
  );
}
