// The test screen's keyboard, as the candidate reads it in the Test
// Instructions dialog. docs/interface.md carries the same table, and a test
// holds the two together.

export interface KeyboardGuideRow {
  keys: string;
  where: string;
  does: string;
}

export const keyboardGuide: readonly KeyboardGuideRow[] = [
  { keys: "Tab / Shift+Tab", where: "Anywhere", does: "Go to the next / previous control. The passage and each question text are one stop each." },
  { keys: "Tab / Shift+Tab", where: "In the passage or a question text", does: "Go to the next / previous highlight or note, then on out of the text." },
  { keys: "← / →", where: "In the passage or a question text", does: "Move the outlined word to the previous / next word." },
  { keys: "Shift+← / Shift+→", where: "In the passage or a question text", does: "Select word by word, starting from the outlined word." },
  { keys: "Release Shift, or Enter", where: "With words selected", does: "Open the annotation toolbar on its first button: Highlight, Note." },
  { keys: "Enter", where: "On a highlighted or noted word", does: "Open its toolbar: Delete Highlight, Open Note." },
  { keys: "← / →, or Tab / Shift+Tab", where: "In an annotation toolbar", does: "Go to the previous / next button." },
  { keys: "Escape", where: "In an annotation toolbar", does: "Close it and go back to the text." },
  { keys: "↑ / ↓", where: "In a choice list or a drop-down", does: "Choose the previous / next option." },
  { keys: "Space", where: "On a check box or a button", does: "Tick or clear the box; press the button." },
  { keys: "Enter", where: "On a button", does: "Press it." },
  { keys: "Alt+N / Alt+P", where: "Not while typing in a field", does: "Go to the next / previous question and put the keyboard on its answer." },
  { keys: "Alt+F", where: "Not while typing in a field", does: "Flag or unflag the current question." },
  { keys: "Escape", where: "In a menu or a dialog", does: "Close it; the keyboard goes back to what opened it." },
];
