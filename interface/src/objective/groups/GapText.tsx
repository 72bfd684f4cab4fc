import { Fragment } from "preact";
import { AnnotatableText } from "../annotations/AnnotatableText";
import { bodyLineScope } from "../annotations/wordNumbers";
import { splitGapText } from "./gapPieces";
import { TextAnswer } from "./TextAnswer";

// A body text with its gaps as answer fields; every line of text between
// them can be highlighted and noted.
export function GapText({ text }: { text: string }) {
  return (
    <>
      {splitGapText(text).map((piece, i) =>
        piece.kind === "gap" ? (
          <TextAnswer key={i} n={piece.n} inline />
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
