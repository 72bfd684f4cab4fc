import { examActions } from "../examStore";
import { arriveAt } from "./navigationArrival";
import { firstControl, questionElement } from "./questionElement";
import { settle } from "../../shell/settle";

// How many frames a question may take to be drawn after the store has
// answered: the part it belongs to may only just have been asked for.
const framesToWait = 10;

// Only the newest going-to counts: a quick Alt+N after Alt+N must not have
// the first arrival take the keyboard (and the current question) back.
let latestGoing = 0;

// Brings question n into the middle of its pane once it is shown and puts
// the keyboard on its first control, so that the candidate who went there
// can answer at once.
function showQuestion(n: number, going: number, framesLeft = framesToWait): void {
  requestAnimationFrame(() => {
    if (going !== latestGoing) return;
    const block = questionElement(n);
    if (block === null) {
      if (framesLeft > 0) showQuestion(n, going, framesLeft - 1);
      return;
    }
    const control = firstControl(block);
    if (control !== null) arriveAt(control);
    block.scrollIntoView({ block: "center", inline: "nearest" });
  });
}

// Goes to question n of part `part`: shows the part, makes n the current
// question, brings its block into view and the keyboard to it.
export function goToQuestion(n: number, part: number, activePart: number): void {
  const going = ++latestGoing;
  if (part !== activePart) void settle(examActions.setActivePart(part));
  void settle(examActions.setCurrentQuestion(n)).then(() => showQuestion(n, going));
}
