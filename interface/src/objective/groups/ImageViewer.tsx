import { useContext, useEffect, useLayoutEffect, useRef, useState } from "preact/hooks";
import { resolveImage, StagedFilesContext } from "./imageSource";
import "./groups.css";

interface ImageViewerProps {
  reference: string;
  alt: string;
}

type Shown = { state: "loading" } | { state: "failed"; error: string } | { state: "ready"; url: string };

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
  const staged = useContext(StagedFilesContext);
  const [shown, setShown] = useState<Shown>({ state: "loading" });
  const [enlarged, setEnlarged] = useState(false);

  useEffect(() => {
    let current = true;
    let release = () => {};
    setShown({ state: "loading" });
    setEnlarged(false);
    resolveImage(reference, staged).then(
      (source) => {
        if (!current) return source.release();
        release = source.release;
        setShown({ state: "ready", url: source.url });
      },
      (error) => {
        if (current) setShown({ state: "failed", error: String(error) });
      },
    );
    return () => {
      current = false;
      release();
    };
  }, [reference, staged]);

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
          onError={() => setShown({ state: "failed", error: "Error: The image could not be loaded." })}
        />
      </button>
      {enlarged && <EnlargedImage url={shown.url} alt={alt} onClose={() => setEnlarged(false)} />}
    </div>
  );
}
