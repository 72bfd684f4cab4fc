import type { RefObject } from "preact";
import { useLayoutEffect, useRef } from "preact/hooks";
import { useLatest } from "./useLatest";

function outsideBox(dialog: HTMLDialogElement, event: MouseEvent): boolean {
  const box = dialog.getBoundingClientRect();
  return event.clientX < box.left || event.clientX > box.right || event.clientY < box.top || event.clientY > box.bottom;
}

// The behaviour of a modal dialog that is open for as long as it is shown.
// The browser's modal dialog makes everything behind it inert; the screen
// decides when it goes away, so Escape and a press on the backdrop only ask
// the screen through onClose. Focus goes back where it was when it closes.
export function useModalDialog(onClose: () => void): { dialog: RefObject<HTMLDialogElement | null>; close: () => void } {
  const dialog = useRef<HTMLDialogElement>(null);
  const onCloseNow = useLatest(onClose);

  useLayoutEffect(() => {
    const element = dialog.current!;
    const previous = document.activeElement as HTMLElement | null;
    let removed = false;
    // A press that began on the box and ended on the backdrop (a text
    // selection dragged too far) is not a press on the backdrop.
    let pressedOutside = false;

    const askToClose = () => onCloseNow.current();
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key !== "Escape") return;
      // Cancelling the key keeps the browser from closing the dialog itself.
      event.preventDefault();
      askToClose();
    };
    const onCancel = (event: Event) => {
      event.preventDefault();
      askToClose();
    };
    // Should the browser close it all the same, it stays shown until the
    // screen removes it.
    const onNativeClose = () => {
      if (!removed && element.isConnected) element.showModal();
    };
    const onPress = (event: MouseEvent) => {
      pressedOutside = event.target === element && outsideBox(element, event);
    };
    const onClick = (event: MouseEvent) => {
      if (pressedOutside && event.target === element && outsideBox(element, event)) askToClose();
      pressedOutside = false;
    };

    element.addEventListener("keydown", onKeyDown);
    element.addEventListener("cancel", onCancel);
    element.addEventListener("close", onNativeClose);
    element.addEventListener("mousedown", onPress);
    element.addEventListener("click", onClick);
    element.showModal();
    return () => {
      removed = true;
      element.removeEventListener("keydown", onKeyDown);
      element.removeEventListener("cancel", onCancel);
      element.removeEventListener("close", onNativeClose);
      element.removeEventListener("mousedown", onPress);
      element.removeEventListener("click", onClick);
      if (element.open) element.close();
      if (previous !== null && previous !== document.body && previous.isConnected) previous.focus();
    };
    // The reference never changes: the dialog opens once and closes once.
  }, [onCloseNow]);

  return { dialog, close: () => onCloseNow.current() };
}
