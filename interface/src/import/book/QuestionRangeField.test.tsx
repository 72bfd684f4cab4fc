// @vitest-environment happy-dom
import { render } from "preact";
import { act } from "preact/test-utils";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { QuestionRangeField } from "./QuestionRangeField";

let root: HTMLElement;
let committed: number[];

function show(value: number | null) {
  render(<QuestionRangeField label="Last question" value={value} onCommit={(n) => committed.push(n)} />, root);
}
const input = () => root.querySelector("input")!;
const fire = (type: string) => act(() => void input().dispatchEvent(new Event(type, { bubbles: true })));

beforeEach(() => {
  committed = [];
  root = document.createElement("div");
  document.body.append(root);
});

afterEach(() => {
  render(null, root);
  root.remove();
});

describe("QuestionRangeField", () => {
  it("commits what was typed only on change, and keeps it while focused whatever the group shows", async () => {
    await act(() => show(5));
    await fire("focus");
    // The engine answers for an earlier edit just as the field is focused.
    await act(() => show(6));
    expect(input().value).toBe("5");
    input().value = "1";
    await fire("input");
    input().value = "12";
    await fire("input");
    await act(() => show(7));
    expect(input().value).toBe("12");
    expect(committed).toEqual([]);
    await fire("change");
    expect(committed).toEqual([12]);
    await fire("blur");
    expect(input().value).toBe("7");
  });

  it("shows nothing while the group has no question, and commits nothing for an emptied field", async () => {
    await act(() => show(null));
    expect(input().value).toBe("");
    await fire("focus");
    input().value = "";
    await fire("change");
    expect(committed).toEqual([]);
  });
});
