// The timer behind every countdown a timed screen shows, kept apart from
// Preact so that its rules can be driven by fake timers alone.

export const countdownTickMs = 250;

// Whole seconds left until `endTime`, both in exam-clock milliseconds; a
// started second counts as a whole one, and nothing is ever below zero.
export function remainingSeconds(endTime: number, now: number): number {
  return Math.max(0, Math.ceil((endTime - now) / 1000));
}

// Where a screen learns that it came back from the background or went there.
export interface VisibilitySource {
  addEventListener(type: "visibilitychange", listener: () => void): void;
  removeEventListener(type: "visibilitychange", listener: () => void): void;
}

export interface CountdownOptions {
  // The exam time in milliseconds; it never goes backwards.
  now: () => number;
  // Told every new value of the remaining seconds.
  onRemaining: (seconds: number) => void;
  // Called when the time is up, at most once for each end time.
  onZero: () => void;
  visibility?: VisibilitySource | null;
}

export class Countdown {
  private endTime: number | null = null;
  private firedFor: number | null = null;
  private timer: ReturnType<typeof setInterval> | null = null;
  private remaining = 0;

  constructor(private readonly options: CountdownOptions) {}

  get remainingSeconds(): number {
    return this.remaining;
  }

  // A new end time restarts the countdown at once; no end time (an untimed
  // or paused session) stops it and keeps the seconds last shown. Setting the
  // end time that is already running changes nothing.
  setEndTime(endTime: number | null | undefined): void {
    const next = endTime ?? null;
    if (next === this.endTime) return;
    this.halt();
    this.endTime = next;
    if (next === null) return;
    this.timer = setInterval(this.tick, countdownTickMs);
    this.options.visibility?.addEventListener("visibilitychange", this.tick);
    this.tick();
  }

  // For the screen that closes: no timer and no listener outlive it.
  stop(): void {
    this.halt();
    this.endTime = null;
  }

  private halt(): void {
    if (this.timer === null) return;
    clearInterval(this.timer);
    this.timer = null;
    this.options.visibility?.removeEventListener("visibilitychange", this.tick);
  }

  private readonly tick = (): void => {
    const endTime = this.endTime;
    if (endTime === null) return;
    const remaining = remainingSeconds(endTime, this.options.now());
    this.remaining = remaining;
    this.options.onRemaining(remaining);
    // Remembered per end time rather than per start, so a restart with the
    // same end time cannot submit a second time.
    if (remaining === 0 && this.firedFor !== endTime) {
      this.firedFor = endTime;
      this.options.onZero();
    }
  };
}
