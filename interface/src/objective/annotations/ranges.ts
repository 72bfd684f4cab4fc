// Highlights and notes as stored ranges of word numbers, read for display.

export interface WordRange {
  start: number;
  end: number;
  part?: number;
}

// Every word number from start to end inclusive of every range.
export function expandRanges(ranges: readonly WordRange[]): Set<number> {
  const covered = new Set<number>();
  for (const { start, end } of ranges) {
    for (let n = start; n <= end; n++) covered.add(n);
  }
  return covered;
}

// The ranges that cover the word, in list order.
export function rangesAt<R extends WordRange>(ranges: readonly R[], word: number): R[] {
  return ranges.filter((range) => range.start <= word && word <= range.end);
}

// A stored range without a part belongs to part 1.
export function rangesOfPart<R extends WordRange>(ranges: readonly R[], part: number): R[] {
  return ranges.filter((range) => (range.part ?? 1) === part);
}
