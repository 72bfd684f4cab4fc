// @vitest-environment happy-dom
import { render } from "preact";
import { act } from "preact/test-utils";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { GroupReadiness, PartReadiness } from "./bookPdfReadiness";
import * as panel from "./bookPdfState";
import type { BuilderGroup, BuilderPart } from "./bookPdfState";
import { BuilderPartCard } from "./BuilderPartCard";
import type { BookPdf } from "./useBookPdf";

let root: HTMLElement;

// The card only forwards edits to the mode; none happens here.
const mode = { update() {}, showRegion() {}, editQuestionRange() {} } as unknown as BookPdf;

const group = (id: string): BuilderGroup => ({ ...panel.newBuilderGroup(), id });
const answered = (id: string, first: number, last: number): GroupReadiness => ({
  id,
  ready: true,
  first,
  last,
  visualCheckable: false,
});

function partAnswer(id: string, groups: GroupReadiness[]): PartReadiness {
  return { id, usablePages: [1], alert: null, confirmable: true, visualCheckable: false, groups };
}

function show(part: BuilderPart, readiness: PartReadiness | undefined) {
  render(<BuilderPartCard mode={mode} section="listening" index={0} part={part} readiness={readiness} />, root);
}

// Each group's "First question" and "Last question" as shown, in order.
const ranges = () =>
  [...root.querySelectorAll<HTMLElement>("[aria-label='Question group']")].map((each) =>
    [...each.querySelectorAll<HTMLInputElement>(".book-range-field input")].map((input) => input.value),
  );

beforeEach(() => {
  root = document.createElement("div");
  document.body.append(root);
});

afterEach(() => {
  render(null, root);
  root.remove();
});

describe("BuilderPartCard", () => {
  it("draws the engine's answer on the group it was about, also when it is older than the part", async () => {
    const part = { ...panel.newBuilderPart(), groups: [group("b"), group("c")] };
    // Answered while group "a" still came first and "c" did not exist yet.
    const stale = partAnswer(part.id, [answered("a", 1, 4), answered("b", 5, 10)]);
    await act(() => show(part, stale));
    expect(ranges()).toEqual([
      ["5", "10"],
      ["", ""],
    ]);

    const reordered = { ...part, groups: [part.groups[1], part.groups[0]] };
    await act(() => show(reordered, partAnswer(part.id, [answered("c", 1, 4), answered("b", 5, 10)])));
    expect(ranges()).toEqual([
      ["1", "4"],
      ["5", "10"],
    ]);
  });
});
