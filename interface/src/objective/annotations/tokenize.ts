// A displayed text cut into words and the white space between them, with
// every word numbered. Punctuation stays with its word, so a number names
// exactly what the reader sees as one word.

export interface Token {
  // The word's number within the tokenised text; −1 for white space.
  index: number;
  text: string;
  space: boolean;
}

export interface TokenizedParagraph {
  label?: string;
  tokens: Token[];
}

export interface TokenizedText {
  paragraphs: TokenizedParagraph[];
  wordCount: number;
}

const runs = /\s+|\S+/gu;
const whiteSpace = /^\s/u;

// Numbers the words of all paragraphs together, from 0, across paragraph
// boundaries.
export function tokenizeParagraphs(paragraphs: readonly { label?: string; text: string }[]): TokenizedText {
  let next = 0;
  const result: TokenizedParagraph[] = paragraphs.map(({ label, text }) => {
    const tokens: Token[] = [];
    for (const [run] of text.matchAll(runs)) {
      if (whiteSpace.test(run)) tokens.push({ index: -1, text: run, space: true });
      else tokens.push({ index: next++, text: run, space: false });
    }
    return label === undefined ? { tokens } : { label, tokens };
  });
  return { paragraphs: result, wordCount: next };
}
