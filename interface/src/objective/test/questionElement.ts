// Where question n sits on the screen. A question block carries the id
// "q-" + n; a gap answered only inside a group's text has no block, and its
// own field stands for it.
export function questionElement(n: number): HTMLElement | null {
  return (
    document.getElementById("q-" + n) ??
    document.querySelector<HTMLElement>(`.questions-pane [aria-label="Answer for question ${n}"]`)
  );
}

const answerLabel = /^Answer for question (\d+)$/;

// The question a focused control belongs to: the nearest block's number, or
// the number of a field that stands for its question; none elsewhere.
export function questionOfElement(target: EventTarget | null): number | null {
  if (!(target instanceof Element)) return null;
  const block = target.closest('[id^="q-"]');
  const fromBlock = block === null ? NaN : Number(block.id.slice(2));
  if (Number.isInteger(fromBlock)) return fromBlock;
  const field = answerLabel.exec(target.getAttribute("aria-label") ?? "");
  return field === null ? null : Number(field[1]);
}
