// @vitest-environment happy-dom
import { render } from "preact";
import { act } from "preact/test-utils";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { PageRegion } from "./bookPdfState";
import { RegionPicker } from "./RegionPicker";

let root: HTMLElement;
let changes: (PageRegion | null)[];

function show(region: PageRegion | null, pages: number[]) {
  const picker = (
    <RegionPicker
      region={region}
      pages={pages}
      label="Writing Task 1 chart"
      confirmable={true}
      onChange={(next) => changes.push(next)}
      onPreview={() => {}}
    />
  );
  return act(() => render(picker, root));
}

const keepBox = () => root.querySelector<HTMLInputElement>("input[type=checkbox]")!;
const tick = () => act(() => void keepBox().click());

beforeEach(() => {
  changes = [];
  root = document.createElement("div");
  document.body.append(root);
});

afterEach(() => {
  render(null, root);
  root.remove();
});

describe("RegionPicker", () => {
  it("keeps the first allowed page whole, unconfirmed, when ticked", async () => {
    await show(null, [6, 7]);
    await tick();
    expect(changes).toEqual([{ page: 6, x: 0, y: 0, width: 100, height: 100, confirmed: false }]);
  });

  it("stays unticked with no page to offer", async () => {
    await show(null, []);
    await tick();
    expect(changes).toEqual([]);
    expect(keepBox().checked).toBe(false);
  });
});
