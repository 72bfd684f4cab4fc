import { isStoredReference, resolveMedia, type MediaAddress } from "../../store/mediaAddress";

export type RecordingState = "ok" | "failed";

export type MediaElement = Pick<
  HTMLAudioElement,
  "preload" | "src" | "removeAttribute" | "load" | "oncanplay" | "oncanplaythrough" | "onerror"
>;

const newAudio = (): MediaElement => new Audio();

// Loads every address at once, each in a fresh element that fetches the
// whole file, and reports the first outcome of each: playable (or playable
// to the end) is "ok", an error is "failed". A stored file is not an address
// here: the page loads nothing through the local store, so it fails at once.
// The answer stops every element still loading, and from then on nothing is
// reported: the paper has changed or the page has gone.
export function checkRecordings(
  addresses: readonly string[],
  report: (address: string, state: RecordingState) => void,
  makeElement: () => MediaElement = newAudio,
): () => void {
  let stopped = false;
  const stops: (() => void)[] = [];

  const check = async (reference: string) => {
    if (isStoredReference(reference)) return report(reference, "failed");
    const address: MediaAddress = await resolveMedia(reference);
    if (stopped) return address.release();
    const element = makeElement();
    let done = false;
    const finish = (state?: RecordingState) => {
      if (done) return;
      done = true;
      element.oncanplay = element.oncanplaythrough = element.onerror = null;
      element.removeAttribute("src");
      element.load();
      address.release();
      if (state !== undefined) report(reference, state);
    };
    element.oncanplay = element.oncanplaythrough = () => finish("ok");
    element.onerror = () => finish("failed");
    stops.push(() => finish());
    element.preload = "auto";
    element.src = address.url;
  };

  for (const address of new Set(addresses)) {
    void check(address).catch(() => !stopped && report(address, "failed"));
  }
  return () => {
    stopped = true;
    for (const stop of stops) stop();
  };
}
