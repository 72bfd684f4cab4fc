// Words outside the passage are numbered from a base of their own, derived
// from the text and where it stands, so one list of ranges per part covers
// passage, prompts and body lines without two texts sharing a number.

const offsetBasis = 0x811c9dc5;
const prime = 0x01000193;

// 32-bit FNV-1a over the first UTF-16 code unit of each code point, read as
// unsigned.
export function fnv1a(text: string): number {
  let hash = offsetBasis;
  for (const character of text) {
    hash ^= character.charCodeAt(0);
    hash = Math.imul(hash, prime);
  }
  return hash >>> 0;
}

// Up to about 4.3e13: well inside the integers a JS number holds exactly.
export function wordNumberBase(scope: string, text: string): number {
  return 100_000 + fnv1a(scope + ":" + text) * 10_000;
}

export const promptScope = (n: number) => "q-" + n;
export const multiPromptScope = (first: number) => "multi-" + first;
export const bodyLineScope = (text: string, piece: number, line: number) => `body-${text}-${piece}-${line}`;
