import type { RefObject } from "preact";
import { useCallback, useLayoutEffect, useRef, useState } from "preact/hooks";

// How a menu button and its menu behave, whatever the menu holds: the
// button opens and closes it; Escape and a press outside close it; the arrow
// keys, Home and End move between its items; a keyboard opening or a change
// of page puts the keyboard on an item. A menu with several pages always
// opens, and closes back, on its first page.
export interface Menu<Page extends string> {
  open: boolean;
  page: Page;
  buttonRef: RefObject<HTMLButtonElement | null>;
  menuRef: RefObject<HTMLDivElement | null>;
  // The button's click handler.
  toggle: (event: MouseEvent) => void;
  // The menu's key handler.
  onMenuKey: (event: KeyboardEvent) => void;
  // Shows another page with the keyboard on its item at `focusIndex`.
  showPage: (next: Page, focusIndex?: number) => void;
  // Closes the menu, putting the keyboard back on the button when asked.
  close: (returnFocus: boolean) => void;
}

export function menuItems(menu: HTMLElement | null): HTMLElement[] {
  return menu === null ? [] : Array.from(menu.querySelectorAll<HTMLElement>('[role^="menuitem"]'));
}

export function useMenu<Page extends string>(firstPage: Page): Menu<Page> {
  const [open, setOpen] = useState(false);
  const [page, setPage] = useState<Page>(firstPage);
  // Where the keyboard goes after the menu is drawn: an item's position on
  // the new page, or none when the mouse opened it.
  const focusAfterDrawRef = useRef<number | null>(null);
  const buttonRef = useRef<HTMLButtonElement>(null);
  const menuRef = useRef<HTMLDivElement>(null);

  const close = useCallback(
    (returnFocus: boolean) => {
      setOpen(false);
      setPage(firstPage);
      if (returnFocus) buttonRef.current?.focus();
    },
    [firstPage],
  );

  const showPage = (next: Page, focusIndex = 0) => {
    focusAfterDrawRef.current = focusIndex;
    setPage(next);
  };

  useLayoutEffect(() => {
    if (!open || focusAfterDrawRef.current === null) return;
    menuItems(menuRef.current)[focusAfterDrawRef.current]?.focus();
    focusAfterDrawRef.current = null;
  }, [open, page]);

  // Installed as soon as the menu is drawn, not after the next paint: an
  // Escape or a press outside that comes at once must already close it.
  useLayoutEffect(() => {
    if (!open) return;
    const onPress = (event: MouseEvent) => {
      const target = event.target as Node | null;
      if (target !== null && (menuRef.current?.contains(target) || buttonRef.current?.contains(target))) return;
      close(false);
    };
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== "Escape") return;
      event.preventDefault();
      close(menuRef.current?.contains(document.activeElement) ?? false);
    };
    document.addEventListener("mousedown", onPress, true);
    document.addEventListener("keydown", onKey);
    return () => {
      document.removeEventListener("mousedown", onPress, true);
      document.removeEventListener("keydown", onKey);
    };
  }, [open, close]);

  const toggle = (event: MouseEvent) => {
    if (open) return close(false);
    // A keyboard press (detail 0) puts the keyboard on the first item.
    focusAfterDrawRef.current = event.detail === 0 ? 0 : null;
    setPage(firstPage);
    setOpen(true);
  };

  const onMenuKey = (event: KeyboardEvent) => {
    const items = menuItems(menuRef.current);
    const at = items.indexOf(document.activeElement as HTMLElement);
    const moves: Record<string, number> = {
      ArrowDown: (at + 1) % items.length,
      ArrowUp: (at - 1 + items.length) % items.length,
      Home: 0,
      End: items.length - 1,
    };
    if (!(event.key in moves) || items.length === 0) return;
    event.preventDefault();
    items[moves[event.key]].focus();
  };

  return { open, page, buttonRef, menuRef, toggle, onMenuKey, showPage, close };
}
