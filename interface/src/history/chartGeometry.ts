import type { ProgressSeries } from "./historyTypes";

// Where the chart draws: a fixed drawing scaled to the column's width, bands
// 0 to 9 upwards, dates from the first point to the last left to right.
export const chartBox = { width: 640, height: 260, left: 44, right: 24, top: 20, bottom: 36 };

const plotWidth = chartBox.width - chartBox.left - chartBox.right;
const plotHeight = chartBox.height - chartBox.top - chartBox.bottom;

export const chartBands = [0, 1, 2, 3, 4, 5, 6, 7, 8, 9];

export function bandY(band: number): number {
  return chartBox.top + ((9 - Math.min(9, Math.max(0, band))) / 9) * plotHeight;
}

export interface DateScale {
  first: number;
  last: number;
  x: (date: number) => number;
}

// One date alone stands in the middle; otherwise the first and last points
// touch the plot's edges.
export function dateScale(series: ProgressSeries): DateScale | null {
  const dates = series.sections.flatMap((section) => section.points.map((point) => point.date));
  if (dates.length === 0) return null;
  const first = Math.min(...dates);
  const last = Math.max(...dates);
  const span = last - first;
  return {
    first,
    last,
    x: (date) => chartBox.left + (span === 0 ? plotWidth / 2 : ((date - first) / span) * plotWidth),
  };
}

export const plotLeft = chartBox.left;
export const plotRight = chartBox.width - chartBox.right;
export const plotBottom = chartBox.top + plotHeight;
