// What each answer control shows of a stored response and what it stores.
import type { Response } from "../session";

// Option letters by position: "A" for the first. The test screen's lists
// stop at "P" in practice; a longer list goes on through the alphabet.
export function optionLetter(index: number): string {
  return String.fromCharCode(65 + index);
}

// A text field shows a stored text; a list (or nothing) shows as empty.
export function shownText(stored: Response | undefined): string {
  return typeof stored === "string" ? stored : "";
}

// "— choose —" carries the empty value and removes the answer.
export function matchingAnswer(selected: string): string | null {
  return selected === "" ? null : selected;
}

export function chosenLetters(stored: Response | undefined): string[] {
  if (Array.isArray(stored)) return stored;
  return typeof stored === "string" && stored !== "" ? [stored] : [];
}

// Ticking or unticking one letter of a choose-several group. A change that
// would leave more than `pick` letters is refused; otherwise the letters are
// stored sorted, and none left removes the answer.
export function toggleLetter(
  chosen: readonly string[],
  letter: string,
  ticked: boolean,
  pick: number,
): { refused: true } | { refused: false; value: string[] | null } {
  const next = ticked ? [...new Set([...chosen, letter])] : chosen.filter((each) => each !== letter);
  if (next.length > pick) return { refused: true };
  return { refused: false, value: next.length === 0 ? null : next.sort() };
}

export function pickHint(chosenCount: number, pick: number): string {
  const more = pick - chosenCount;
  return more > 0 ? `Choose ${more} more.` : `${pick} of ${pick} chosen — deselect one to change your answer.`;
}
