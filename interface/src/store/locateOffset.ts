export interface Location {
  index: number;
  offset: number;
}

// Where an elapsed time falls in a sequence of consecutive durations (both in
// the same unit): the item it falls in and how far into it. A time before
// the start is the start; a time past the end is one past the last item.
export function locateOffset(durations: readonly number[], elapsed: number): Location {
  let rest = Math.max(0, elapsed);
  for (let index = 0; index < durations.length; index++) {
    if (rest < durations[index]) return { index, offset: rest };
    rest -= durations[index];
  }
  return { index: durations.length, offset: 0 };
}
