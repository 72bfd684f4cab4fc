// The test screen's keyboard shortcuts: Alt+F flags the current question,
// Alt+N and Alt+P step to the next and previous one.

import { arrivedByNavigation } from "./navigationArrival";

export type ExamShortcut = "flag" | "next" | "previous";

// By physical key, not by character: on a Mac the Option key turns F into
// "ƒ", and the candidate still means F.
const shortcutByCode: Record<string, ExamShortcut> = {
  KeyF: "flag",
  KeyN: "next",
  KeyP: "previous",
};

// Input types that take no typed text; a shortcut pressed on one of them
// still counts.
const choiceInputTypes = new Set(["button", "checkbox", "color", "file", "hidden", "image", "radio", "range", "reset", "submit"]);

// Where the candidate is typing: the keys belong to the field there.
export function isTypingTarget(target: EventTarget | null): boolean {
  if (!(target instanceof Element)) return false;
  if (target instanceof HTMLTextAreaElement || target instanceof HTMLSelectElement) return true;
  if (target instanceof HTMLInputElement) return !choiceInputTypes.has(target.type);
  if (target instanceof HTMLElement && target.isContentEditable) return true;
  return target.closest('[contenteditable]:not([contenteditable="false"])') !== null;
}

// A dialog holds the keyboard while it is open; the questions behind it
// must not move or change under it.
function isInDialog(target: EventTarget | null): boolean {
  return target instanceof Element && target.closest('dialog, [role="dialog"]') !== null;
}

// The shortcut a key press asks for, or none. Control and Command
// combinations are the system's and the browser's, not the exam's.
export function examShortcutFor(event: KeyboardEvent): ExamShortcut | null {
  if (!event.altKey || event.ctrlKey || event.metaKey) return null;
  const shortcut = shortcutByCode[event.code];
  if (shortcut === undefined) return null;
  const typing = isTypingTarget(event.target) && !arrivedByNavigation(event.target);
  return typing || isInDialog(event.target) ? null : shortcut;
}
