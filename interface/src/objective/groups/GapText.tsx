import { Fragment } from "preact";
import { AnnotatableText } from "../annotations/AnnotatableText";
import { bodyLineScope } from "../annotations/wordNumbers";
import { splitGapText } from "./gapPieces";
import { TextAnswer } from "./TextAnswer";

// A body text with its gaps as answer fields; every line of text between
// them can be highlighted and noted. A gap that is its question's only place
// carries the question's element id, where navigation and focus look.
export function GapText({ text, inlineOnly = [] }: { text: string; inlineOnly?: readonly number[] }) {
  return (
    <>
      {splitGapText(text).map((piece, i) =>
        piece.kind === "gap" ? (
          <TextAnswer key={i} n={piece.n} inline standsForQuestion={inlineOnly.includes(piece.n)} />
        ) : (
          <Fragment key={i}>
            {piece.text.split("\n").map((line, j) => (
              <Fragment key={j}>
                {j > 0 && <br />}
                {line !== "" && <AnnotatableText text={line} scope={bodyLineScope(text, piece.piece, j)} />}
              </Fragment>
            ))}
          </Fragment>
        ),
      )}
    </>
  );
}
