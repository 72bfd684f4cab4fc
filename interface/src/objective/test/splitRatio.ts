export const minSplitRatio = 0.2;
export const maxSplitRatio = 0.8;
export const splitKeyStep = 0.02;

// Keeps both panes usable: neither may take less than a fifth of the width.
// Rounded so that repeated key steps do not collect binary fractions
// (0.48000000000000004).
export function clampSplitRatio(ratio: number): number {
  const clamped = Math.min(maxSplitRatio, Math.max(minSplitRatio, ratio));
  return Math.round(clamped * 10000) / 10000;
}
