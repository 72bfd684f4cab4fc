import type { RefObject } from "preact";
import { useCallback, useContext, useEffect, useRef, useState } from "preact/hooks";
import { failureText } from "../../shell/failureText";
import { settle } from "../../shell/settle";
import { useLatest } from "../../shell/useLatest";
import { ExamTimeContext } from "../../store/examTime";
import { resolveMedia } from "../../store/mediaAddress";
import { examActions } from "../examStore";
import type { AudioEntry } from "../paper";
import type { ExamSession } from "../session";
import { clockDurations, playbackStart, seekTarget } from "./playbackStart";

export const decodeFailure = "Audio could not be decoded or loaded. Your answers are saved. The Mock clock continues.";

export interface AudioSequence {
  // The recording being played; the number of recordings once all have.
  index: number;
  loading: boolean;
  error: string;
  // The platform refused to start playback without a gesture.
  needsGesture: boolean;
  speed: number;
  chooseSpeed: (speed: number) => void;
  chooseRecording: (index: number) => void;
  replay: () => void;
  enableAudio: () => void;
  // The player's events.
  onLoadedMetadata: () => void;
  onTimeUpdate: () => void;
  onEnded: () => void;
  onError: () => void;
}

const refusedWithoutGesture = (refusal: unknown) => refusal instanceof Error && refusal.name === "NotAllowedError";

// The recordings of a Listening session played one after another in one
// media element, their position saved into the session as it moves. A
// change of the current recording (its end, the candidate's choice, the
// mock's clock) loads it afresh; `load` counts the choices that restart
// the recording already current.
export function useAudioSequence(
  session: ExamSession,
  audio: readonly AudioEntry[],
  playerRef: RefObject<HTMLAudioElement | null>,
): AudioSequence {
  const examNow = useContext(ExamTimeContext);
  const [current, setCurrent] = useState({ index: session.audioIndex ?? 0, load: 0 });
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState("");
  const [needsGesture, setNeedsGesture] = useState(false);
  const [speed, setSpeed] = useState(1);
  const latestRef = useLatest({ session, audio, speed, examNow, index: current.index });
  // The recording that starts from 0: reached by the previous one ending,
  // or chosen to start again.
  const fromTheBeginningRef = useRef<number | null>(null);
  const startOffsetRef = useRef(0);
  // The element holds the current recording and its metadata: from then on
  // its position reports count. Cleared before the source is detached, whose
  // reset of the position must not be reported.
  const readyRef = useRef(false);
  const hasSourceRef = useRef(false);

  const practice = session.mode === "practice";
  const paused = session.pausedAt != null;

  const show = (index: number) => setCurrent((shown) => ({ index, load: shown.load + 1 }));

  const play = useCallback(() => {
    playerRef.current?.play().then(
      () => setNeedsGesture(false),
      (refusal: unknown) => {
        if (refusedWithoutGesture(refusal)) setNeedsGesture(true);
      },
    );
  }, [playerRef]);

  // A play the candidate asked for: any refusal is shown.
  const playAsked = () => {
    playerRef.current?.play().then(
      () => setNeedsGesture(false),
      (refusal: unknown) => setError(failureText(refusal)),
    );
  };

  useEffect(() => {
    const element = playerRef.current!;
    const { session, audio, examNow } = latestRef.current;
    const index = current.index;
    const start = playbackStart(audio, index, session, fromTheBeginningRef.current === index, examNow());
    if (start.kind === "switch") {
      setCurrent((shown) => ({ index: start.index, load: shown.load }));
      return;
    }
    if (start.kind === "finished") {
      void settle(examActions.setAudioPart(-1));
      setLoading(false);
      return;
    }
    let active = true;
    let release = () => {};
    setLoading(true);
    setError("");
    resolveMedia(start.entry.url).then(
      (address) => {
        if (!active) return address.release();
        release = address.release;
        startOffsetRef.current = start.offset;
        hasSourceRef.current = true;
        element.src = address.url;
        // The questions follow the recording, except for a resumed one whose
        // part is already recorded as playing: the candidate may be looking
        // at another part.
        if (latestRef.current.session.audioPart !== start.entry.part)
          void settle(examActions.setActivePart(start.entry.part));
        void settle(examActions.setAudioPart(start.entry.part));
      },
      (failure: unknown) => {
        if (!active) return;
        setError(failureText(failure));
        setLoading(false);
      },
    );
    return () => {
      active = false;
      readyRef.current = false;
      hasSourceRef.current = false;
      element.pause();
      element.removeAttribute("src");
      element.load();
      release();
    };
  }, [current, latestRef, playerRef]);

  useEffect(() => {
    if (playerRef.current !== null) playerRef.current.volume = session.volume ?? 0.8;
  }, [session.volume, playerRef]);

  useEffect(() => {
    const element = playerRef.current!;
    if (paused) element.pause();
    else if (readyRef.current && !element.ended) play();
  }, [paused, play, playerRef]);

  useEffect(() => {
    if (readyRef.current) playerRef.current!.playbackRate = practice ? speed : 1;
  }, [speed, practice, playerRef]);

  const onLoadedMetadata = () => {
    const element = playerRef.current!;
    if (!hasSourceRef.current) return;
    const { session, speed } = latestRef.current;
    element.playbackRate = session.mode === "practice" ? speed : 1;
    element.currentTime = seekTarget(startOffsetRef.current, element.duration);
    readyRef.current = true;
    setLoading(false);
    if (session.pausedAt == null) play();
  };

  const onTimeUpdate = () => {
    const element = playerRef.current!;
    if (!readyRef.current || element.seeking) return;
    void settle(examActions.audioProgress(latestRef.current.index, element.currentTime));
  };

  const onEnded = () => {
    if (!readyRef.current) return;
    readyRef.current = false;
    const { audio, index } = latestRef.current;
    const next = index + 1;
    fromTheBeginningRef.current = next;
    void settle(examActions.audioProgress(next, 0));
    show(next);
    const entry = audio[next];
    if (entry !== undefined) void settle(examActions.setActivePart(entry.part));
  };

  const onError = () => {
    if (!hasSourceRef.current) return;
    setError(decodeFailure);
    setLoading(false);
  };

  const chooseRecording = (index: number) => {
    fromTheBeginningRef.current = index;
    void settle(examActions.audioProgress(index, 0));
    show(index);
  };

  const replay = () => {
    const { audio, index } = latestRef.current;
    if (index >= audio.length) return chooseRecording(audio.length - 1);
    playerRef.current!.currentTime = 0;
    playAsked();
  };

  const enableAudio = () => {
    const { session, audio, examNow, index } = latestRef.current;
    if (session.mode === "mock" && clockDurations(audio) !== null) {
      const start = playbackStart(audio, index, session, false, examNow());
      if (start.kind === "switch") return setCurrent((shown) => ({ index: start.index, load: shown.load }));
      if (start.kind === "play") playerRef.current!.currentTime = start.offset;
    }
    playAsked();
  };

  return {
    index: current.index,
    loading,
    error,
    needsGesture,
    speed,
    chooseSpeed: setSpeed,
    chooseRecording,
    replay,
    enableAudio,
    onLoadedMetadata,
    onTimeUpdate,
    onEnded,
    onError,
  };
}
