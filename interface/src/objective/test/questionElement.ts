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

const answerFields = "input, select, textarea";

// Where the keyboard goes on arriving at a question: its first answer
// field, the chosen one of a choice list (where Tab would land), else its
// first button (a question of an mcq-multi range past the first has only
// its flag). The words of its prompt are passed over: the answer is what
// the candidate came for.
export function firstControl(element: HTMLElement): HTMLElement | null {
  const field = element.querySelector<HTMLElement>(answerFields);
  if (field instanceof HTMLInputElement && field.type === "radio" && field.name !== "") {
    const group = Array.from(element.querySelectorAll<HTMLInputElement>(`input[type="radio"]`)).filter(
      (radio) => radio.name === field.name,
    );
    return group.find((radio) => radio.checked) ?? field;
  }
  return field ?? element.querySelector<HTMLElement>("button");
}
