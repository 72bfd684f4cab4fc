// A body text cut at its answer gaps: {{n}} marks the gap of question n.
export type GapPiece = { kind: "text"; text: string; piece: number } | { kind: "gap"; n: number };

const placeholder = /\{\{(\d+)\}\}/g;

// Text pieces keep their position among the pieces between placeholders
// (empty ones counted), which is part of their words' numbering.
export function splitGapText(text: string): GapPiece[] {
  const result: GapPiece[] = [];
  let piece = 0;
  let from = 0;
  for (const match of text.matchAll(placeholder)) {
    const before = text.slice(from, match.index);
    if (before !== "") result.push({ kind: "text", text: before, piece });
    result.push({ kind: "gap", n: Number(match[1]) });
    piece++;
    from = match.index + match[0].length;
  }
  const rest = text.slice(from);
  if (rest !== "") result.push({ kind: "text", text: rest, piece });
  return result;
}
