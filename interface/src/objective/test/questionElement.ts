// Where question n sits on the screen: the element with the id "q-" + n, a
// question block or a gap that stands for its question.
export function questionElement(n: number): HTMLElement | null {
  return document.getElementById("q-" + n);
}

// The question a focused control belongs to: the number of the nearest
// element that stands for a question; none elsewhere.
export function questionOfElement(target: EventTarget | null): number | null {
  if (!(target instanceof Element)) return null;
  const block = target.closest('[id^="q-"]');
  const n = block === null ? NaN : Number(block.id.slice(2));
  return Number.isInteger(n) ? n : null;
}
