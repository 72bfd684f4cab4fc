// @vitest-environment happy-dom
import { beforeEach, describe, expect, it } from "vitest";
import { selectionWordRange } from "./selection";

// <div><p id="one"><strong>A</strong><span data-word=0>For</span> <span data-word=1>most</span></p>
//      <p id="two"><em><span data-word=2>of</span> <span data-word=3>it</span></em><b>x</b></p></div>
let container: HTMLElement;
let outside: HTMLElement;

beforeEach(() => {
  document.body.innerHTML =
    '<div id="container"><p id="one"><strong>A</strong><span data-word="0">For</span> <span data-word="1">most</span></p>' +
    '<p id="two"><em><span data-word="2">of</span> <span data-word="3">it</span></em><b>x</b></p></div><p id="outside">far</p>';
  container = document.getElementById("container")!;
  outside = document.getElementById("outside")!;
});

const node = (selector: string) => document.querySelector(selector)!;
const text = (selector: string) => node(selector).firstChild!;

function ancestorOf(a: Node, b: Node): Node {
  let candidate: Node | null = a;
  while (candidate !== null && !candidate.contains(b)) candidate = candidate.parentNode;
  return candidate!;
}

// A selection as the browser reports it: only the parts the mapping reads.
function selectionOf(start: [Node, number], end: [Node, number], size = { width: 40, height: 17 }): Selection {
  const range = {
    startContainer: start[0],
    startOffset: start[1],
    endContainer: end[0],
    endOffset: end[1],
    commonAncestorContainer: ancestorOf(start[0], end[0]),
    getBoundingClientRect: () => ({ left: 10, top: 20, ...size }) as DOMRect,
    cloneRange: () => range,
  };
  return { isCollapsed: false, rangeCount: 1, getRangeAt: () => range } as unknown as Selection;
}

describe("selectionWordRange", () => {
  it.each<[string, () => Selection, [number, number] | null]>([
    ["inside two words", () => selectionOf([text('[data-word="0"]'), 1], [text('[data-word="3"]'), 1]), [0, 3]],
    ["backwards", () => selectionOf([text('[data-word="3"]'), 1], [text('[data-word="1"]'), 2]), [1, 3]],
    ["starting in the blank between words", () => selectionOf([node("#one").childNodes[2], 0], [text('[data-word="1"]'), 2]), null],
    ["starting in the paragraph's label", () => selectionOf([text("#one strong"), 0], [text('[data-word="1"]'), 2]), null],
    // Between children: the child at the start boundary, the one before the end boundary.
    ["at element boundaries", () => selectionOf([node("#one"), 1], [node("#one"), 4]), [0, 1]],
    ["around a wrapper: its first and last words", () => selectionOf([node("#two"), 0], [node("#two"), 1]), [2, 3]],
    ["an end offset past the children, clamped", () => selectionOf([node("#one"), 3], [node("#one"), 9]), [1, 1]],
    ["an end child without words and no word around it", () => selectionOf([node("#one"), 1], [node("#two"), 2]), null],
    ["reaching outside the container", () => selectionOf([text('[data-word="0"]'), 0], [outside.firstChild!, 1]), null],
    ["with an empty box", () => selectionOf([text('[data-word="0"]'), 0], [text('[data-word="1"]'), 1], { width: 0, height: 0 }), null],
  ])("%s", (_name, selection, expected) => {
    const found = selectionWordRange(container, selection());
    expect(found === null ? null : [found.start, found.end]).toEqual(expected);
  });

  it("maps nothing without a selection or with a collapsed one", () => {
    expect(selectionWordRange(container, null)).toBeNull();
    expect(selectionWordRange(container, { isCollapsed: true, rangeCount: 1 } as Selection)).toBeNull();
    expect(selectionWordRange(container, { isCollapsed: false, rangeCount: 0 } as Selection)).toBeNull();
  });
});
