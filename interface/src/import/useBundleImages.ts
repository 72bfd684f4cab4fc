import { useEffect, useState } from "preact/hooks";
import { stagedMedium, type BundleMedium } from "./singleSectionOperations";

// The images of a bundle, fetched from the engine's staging, for a preview
// of a package whose media are not stored yet. Only images: the preview
// shows no audio, and a recording could be hundreds of MB. Null while they
// load; a medium that cannot be fetched is left out, so its image reports
// itself as missing.
export function useBundleImages(media: readonly BundleMedium[] | null): ReadonlyMap<string, Blob> | null {
  const [images, setImages] = useState<ReadonlyMap<string, Blob> | null>(null);
  useEffect(() => {
    let current = true;
    setImages(null);
    const wanted = (media ?? []).filter((medium) => medium.type.startsWith("image/"));
    void Promise.all(
      wanted.map((medium) =>
        stagedMedium(medium.ref).then(
          (blob): [string, Blob] | null => [medium.ref, blob],
          () => null,
        ),
      ),
    ).then((pairs) => {
      if (current) setImages(new Map(pairs.filter((pair): pair is [string, Blob] => pair !== null)));
    });
    return () => {
      current = false;
    };
  }, [media]);
  return images;
}
