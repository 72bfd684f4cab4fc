import type { Token } from "./tokenize";
import { wordAttribute } from "./selection";

interface MarkedWordsProps {
  tokens: readonly Token[];
  // Added to each token's index to give its word number.
  base: number;
  highlighted: ReadonlySet<number>;
  noted: ReadonlySet<number>;
  // A word's tooltip: the text of the first note that covers it.
  noteTexts?: ReadonlyMap<number, string>;
  // The test screen lets white space inside a marked run take its mark, so
  // the run reads as one stretch; a replay marks words alone.
  markSpaces?: boolean;
  // The word drawn as the keyboard's place in the text, if any.
  caret?: number | null;
}

function marks(highlight: boolean, note: boolean): string | undefined {
  if (highlight && note) return "highlight has-note";
  if (highlight) return "highlight";
  if (note) return "has-note";
  return undefined;
}

function withCaret(mark: string | undefined, isCaret: boolean): string | undefined {
  if (!isCaret) return mark;
  return mark === undefined ? "word-caret" : `${mark} word-caret`;
}

// Words as elements carrying their numbers, marked when highlighted or
// noted. White space between two marked words takes their mark unless told
// otherwise.
export function MarkedWords({ tokens, base, highlighted, noted, noteTexts, markSpaces = true, caret = null }: MarkedWordsProps) {
  return (
    <>
      {tokens.map((token, i) => {
        if (!token.space) {
          const n = base + token.index;
          return (
            <span
              key={i}
              {...{ [wordAttribute]: n }}
              class={withCaret(marks(highlighted.has(n), noted.has(n)), n === caret)}
              title={noteTexts?.get(n)}
            >
              {token.text}
            </span>
          );
        }
        const before = tokens[i - 1];
        const after = tokens[i + 1];
        if (!markSpaces || before === undefined || after === undefined || before.space || after.space) return token.text;
        const [left, right] = [base + before.index, base + after.index];
        const mark = marks(highlighted.has(left) && highlighted.has(right), noted.has(left) && noted.has(right));
        return mark === undefined ? token.text : <span key={i} class={mark}>{token.text}</span>;
      })}
    </>
  );
}
