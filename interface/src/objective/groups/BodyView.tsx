import type { GroupBody } from "../paper";
import { BodyLayout } from "./BodyLayout";
import { GapText } from "./GapText";

interface BodyViewProps {
  body: GroupBody;
  // Questions answered only in a gap of this text, with no block of their
  // own: the gap stands for the question.
  inlineOnly?: readonly number[];
}

// A group's structured text on the test screen, its gaps as answer fields.
export function BodyView({ body, inlineOnly = [] }: BodyViewProps) {
  return <BodyLayout body={body} text={(text) => <GapText text={text} inlineOnly={inlineOnly} />} />;
}
