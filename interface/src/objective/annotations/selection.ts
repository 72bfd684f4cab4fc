// Maps the reader's text selection to word numbers. Every word is drawn as an
// element carrying its number in data-word; white space carries none, so a
// selection that starts or ends between words maps to nothing.

export interface SelectedWords {
  start: number;
  end: number;
  box: DOMRect;
  // The selected stretch itself, which keeps its place when the text
  // scrolls and after the selection is cleared.
  range: Range;
}

export const wordAttribute = "data-word";
const wordSelector = "[" + wordAttribute + "]";

function numberOf(element: Element | null | undefined): number | null {
  const value = element?.getAttribute(wordAttribute);
  return value === null || value === undefined ? null : Number(value);
}

function enclosingWord(node: Node | null): number | null {
  if (node === null) return null;
  const element = node instanceof Element ? node : node.parentElement;
  return numberOf(element?.closest(wordSelector));
}

function boundaryWord(node: Node, offset: number, edge: "start" | "end"): number | null {
  if (!(node instanceof Element)) return enclosingWord(node.parentElement);
  const children = node.childNodes;
  if (children.length === 0) return enclosingWord(node);
  // The end boundary sits after the child that ends the selection.
  const wanted = edge === "start" ? offset : offset - 1;
  const child = children[Math.min(Math.max(wanted, 0), children.length - 1)];
  if (child instanceof Element) {
    if (child.hasAttribute(wordAttribute)) return numberOf(child);
    const inside = child.querySelectorAll(wordSelector);
    if (inside.length > 0) return numberOf(inside[edge === "start" ? 0 : inside.length - 1]);
  }
  return enclosingWord(child.parentElement) ?? enclosingWord(node);
}

// The selected word range inside the container, or null when there is no
// selection there or it cannot be mapped to words.
export function selectionWordRange(container: Element, selection: Selection | null = window.getSelection()): SelectedWords | null {
  if (selection === null || selection.isCollapsed || selection.rangeCount === 0) return null;
  const range = selection.getRangeAt(0);
  if (!container.contains(range.commonAncestorContainer)) return null;
  const first = boundaryWord(range.startContainer, range.startOffset, "start");
  const last = boundaryWord(range.endContainer, range.endOffset, "end");
  if (first === null || last === null) return null;
  const box = range.getBoundingClientRect();
  if (box.width === 0 && box.height === 0) return null;
  return { start: Math.min(first, last), end: Math.max(first, last), box, range: range.cloneRange() };
}

export function clearSelection(): void {
  window.getSelection()?.removeAllRanges();
}
