import { Fragment, type ComponentChildren } from "preact";
import type { GroupBody } from "../paper";

interface BodyLayoutProps {
  body: GroupBody;
  // Draws one text of the body, with its gaps. A function, not a component:
  // a component made afresh on every drawing would replace the gap fields
  // and take the keyboard out of them.
  text: (text: string) => ComponentChildren;
  // The read-only form: lists always bulleted, notes indented by 20 px per
  // level without bullets.
  review?: boolean;
}

// The five kinds of a group's structured text, shared by the test screen and
// the read-only review; only the way a text with gaps is drawn differs.
export function BodyLayout({ body, text, review = false }: BodyLayoutProps) {
  const lines = review ? " review-lines" : "";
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
                {text(step)}
              </div>
            </Fragment>
          ))}
        </div>
      );
    case "text":
      return (
        <div class={"body-text" + lines}>
          {body.lines.map((line, i) => (
            <p key={i}>
              {text(line)}
            </p>
          ))}
        </div>
      );
    case "list": {
      const items = body.items.map((item, i) => (
        <li key={i}>
          {text(item)}
        </li>
      ));
      return body.ordered === true && !review ? (
        <ol class="body-list">{items}</ol>
      ) : (
        <ul class={"body-list" + lines}>{items}</ul>
      );
    }
    case "notes":
      return (
        <div class={"body-notes" + lines}>
          {body.heading !== undefined && <p class="body-notes-heading">{body.heading}</p>}
          {body.items.map((item, i) => (
            <p
              key={i}
              class="body-notes-item"
              style={{ paddingLeft: review ? `${20 * item.indent}px` : `${1.5 * item.indent}rem` }}
            >
              {!review && item.indent > 0 && (
                <span class="body-notes-bullet" aria-hidden="true">
                  •
                </span>
              )}
              {text(item.text)}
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
                    {text(header)}
                  </th>
                ))}
              </tr>
            </thead>
            <tbody>
              {body.rows.map((row, r) => (
                <tr key={r}>
                  {row.map((cell, c) => (
                    <td key={c}>
                      {text(cell)}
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
