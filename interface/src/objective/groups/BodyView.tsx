import { Fragment } from "preact";
import type { GroupBody } from "../paper";
import { GapText } from "./GapText";

interface BodyViewProps {
  body: GroupBody;
  // Questions answered only in a gap of this text, with no block of their
  // own: the gap stands for the question.
  inlineOnly?: readonly number[];
}

// A group's structured text: flow chart, lines, list, notes or table.
export function BodyView({ body, inlineOnly = [] }: BodyViewProps) {
  switch (body.kind) {
    case "flow":
      return (
        <div class="body-flow">
          {body.steps.map((step, i) => (
            <Fragment key={i}>
              {i > 0 && (
                <div class="body-flow-arrow" aria-hidden="true">
                  ↓
                </div>
              )}
              <div class="body-flow-step">
                <GapText text={step} inlineOnly={inlineOnly} />
              </div>
            </Fragment>
          ))}
        </div>
      );
    case "text":
      return (
        <div class="body-text">
          {body.lines.map((line, i) => (
            <p key={i}>
              <GapText text={line} inlineOnly={inlineOnly} />
            </p>
          ))}
        </div>
      );
    case "list": {
      const items = body.items.map((item, i) => (
        <li key={i}>
          <GapText text={item} inlineOnly={inlineOnly} />
        </li>
      ));
      return body.ordered === true ? <ol class="body-list">{items}</ol> : <ul class="body-list">{items}</ul>;
    }
    case "notes":
      return (
        <div class="body-notes">
          {body.heading !== undefined && <p class="body-notes-heading">{body.heading}</p>}
          {body.items.map((item, i) => (
            <p key={i} class="body-notes-item" style={{ paddingLeft: `${1.5 * item.indent}rem` }}>
              {item.indent > 0 && (
                <span class="body-notes-bullet" aria-hidden="true">
                  •
                </span>
              )}
              <GapText text={item.text} inlineOnly={inlineOnly} />
            </p>
          ))}
        </div>
      );
    case "table":
      return (
        <div class="body-table">
          <table>
            <thead>
              <tr>
                {body.headers.map((header, i) => (
                  <th key={i} scope="col">
                    <GapText text={header} inlineOnly={inlineOnly} />
                  </th>
                ))}
              </tr>
            </thead>
            <tbody>
              {body.rows.map((row, r) => (
                <tr key={r}>
                  {row.map((cell, c) => (
                    <td key={c}>
                      <GapText text={cell} inlineOnly={inlineOnly} />
                    </td>
                  ))}
                </tr>
              ))}
            </tbody>
          </table>
        </div>
      );
  }
}
