import { examActions } from "../examStore";
import { questionElement } from "./questionElement";
import { settle } from "../../shell/settle";

// Scrolls question n into the middle of its pane once it is shown. The part
// it belongs to may only just have been asked for, so the scroll waits for
// the store's answer and then for the frame that draws it.
function scrollToQuestion(n: number, framesLeft = 2): void {
  requestAnimationFrame(() => {
    const block = questionElement(n);
    if (block !== null) block.scrollIntoView({ block: "center", inline: "nearest" });
    else if (framesLeft > 0) scrollToQuestion(n, framesLeft - 1);
  });
}

// Goes to question n of part `part`: shows the part, makes n the current
// question and brings its block into view.
export function goToQuestion(n: number, part: number, activePart: number): void {
  if (part !== activePart) void settle(examActions.setActivePart(part));
  void settle(examActions.setCurrentQuestion(n)).then(() => scrollToQuestion(n));
}
