import type { QuestionPaper } from "../paper";
import { resolveMedia } from "../../store/mediaAddress";

export interface PreflightLimits {
  // How long a recording may take to become playable.
  playableWithinMs: number;
}

const defaultLimits: PreflightLimits = { playableWithinMs: 30_000 };

type Outcome = "playable" | "error" | "timeout";

// Loads the whole file into a fresh element and waits for the first of:
// playable to the end, an error, the time limit. The element lets go of the
// file whatever happened.
function loadWhole(url: string, limits: PreflightLimits): Promise<{ outcome: Outcome; duration: number }> {
  const element = new Audio();
  return new Promise((settle) => {
    const finish = (outcome: Outcome) => {
      clearTimeout(timer);
      element.oncanplaythrough = null;
      element.onerror = null;
      const duration = element.duration;
      element.removeAttribute("src");
      element.load();
      settle({ outcome, duration });
    };
    const timer = setTimeout(() => finish("timeout"), limits.playableWithinMs);
    element.oncanplaythrough = () => finish("playable");
    element.onerror = () => finish("error");
    element.preload = "auto";
    element.src = url;
  });
}

// Checks every recording of a Listening paper before its session may start,
// one at a time, in this page's own media element: the question is whether
// this web view can play the file. Answers the paper with each recording's
// measured duration, which the mock's clock then follows. A Reading paper is
// answered as it is.
export async function preflightAudio<Paper extends QuestionPaper>(
  paper: Paper,
  limits: PreflightLimits = defaultLimits,
): Promise<Paper> {
  if (paper.type !== "listening") return paper;
  const audio = paper.audio ?? [];
  if (audio.length === 0) throw new Error("Attach a recording before starting Listening.");
  const measured = [];
  for (const entry of audio) {
    const address = await resolveMedia(entry.url);
    let checked;
    try {
      checked = await loadWhole(address.url, limits);
    } finally {
      address.release();
    }
    if (checked.outcome === "timeout") throw new Error(`Audio preflight timed out: Part ${entry.part}`);
    if (checked.outcome === "error") throw new Error(`Cannot play Part ${entry.part}. Check the attached audio format.`);
    if (!Number.isFinite(checked.duration) || checked.duration <= 0) throw new Error("Invalid audio duration");
    measured.push({ ...entry, duration: checked.duration });
  }
  return { ...paper, audio: measured };
}
