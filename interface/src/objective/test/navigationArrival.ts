// A field the keyboard was brought to by going to a question (the
// navigator, Alt+N, Alt+P). The step shortcuts leave a field the candidate
// is typing in alone; one they only arrived at has nothing typed yet, so
// Alt+N, Alt+P and Alt+F still count there until text is typed into it or
// the keyboard leaves it, and pressing Alt+N again goes on to the next
// question instead of sticking at the first gap or drop-down on the way. A
// drop-down takes no typed text: choosing in it with the arrow keys is
// answering, and Alt+N goes on from there.
const arrivals = new WeakSet<Element>();

export function arriveAt(control: HTMLElement): void {
  control.focus({ preventScroll: true });
  if (document.activeElement !== control) return;
  arrivals.add(control);
  const leave = () => {
    arrivals.delete(control);
    control.removeEventListener("input", leave);
    control.removeEventListener("blur", leave);
  };
  if (!(control instanceof HTMLSelectElement)) control.addEventListener("input", leave);
  control.addEventListener("blur", leave);
}

// Whether the keyboard is on a field only because navigation put it there.
export function arrivedByNavigation(target: EventTarget | null): boolean {
  return target instanceof Element && arrivals.has(target);
}
