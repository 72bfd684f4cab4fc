import { useContext, useId, useLayoutEffect, useRef, useState } from "preact/hooks";
import { contrastChoices, PreferencesContext, textSizeChoices } from "./preferences";

interface OptionsMenuProps {
  onShowInstructions: () => void;
  onSubmit: () => void;
}

type MenuPage = "main" | "contrast" | "textSize";

const pageTitles: Record<MenuPage, string> = { main: "Options", contrast: "Contrast", textSize: "Text Size" };

function ThreeBars() {
  return (
    <svg class="options-icon" viewBox="0 0 20 16" aria-hidden="true" focusable="false">
      <rect x="1" y="1" width="18" height="2.4" rx="1.2" />
      <rect x="1" y="6.8" width="18" height="2.4" rx="1.2" />
      <rect x="1" y="12.6" width="18" height="2.4" rx="1.2" />
    </svg>
  );
}

function menuItems(menu: HTMLElement | null): HTMLElement[] {
  return menu === null ? [] : Array.from(menu.querySelectorAll<HTMLElement>('[role^="menuitem"]'));
}

// The exam's settings menu: contrast, text size, the instructions and an
// early submission. A choice takes effect at once and the menu stays open,
// so the candidate sees the result while still able to change it.
export function OptionsMenu({ onShowInstructions, onSubmit }: OptionsMenuProps) {
  const preferences = useContext(PreferencesContext);
  const [open, setOpen] = useState(false);
  const [page, setPage] = useState<MenuPage>("main");
  // Where the keyboard goes after the menu is drawn: an item's position on
  // the new page, or none when the mouse opened it.
  const focusAfterDraw = useRef<number | null>(null);
  const button = useRef<HTMLButtonElement>(null);
  const menu = useRef<HTMLDivElement>(null);
  const menuId = useId();
  const remarkId = useId();

  const close = (returnFocus: boolean) => {
    setOpen(false);
    setPage("main");
    if (returnFocus) button.current?.focus();
  };

  const showPage = (next: MenuPage, focusIndex = 0) => {
    focusAfterDraw.current = focusIndex;
    setPage(next);
  };

  useLayoutEffect(() => {
    if (!open || focusAfterDraw.current === null) return;
    menuItems(menu.current)[focusAfterDraw.current]?.focus();
    focusAfterDraw.current = null;
  }, [open, page]);

  // Installed as soon as the menu is drawn, not after the next paint: an
  // Escape or a press outside that comes at once must already close it.
  useLayoutEffect(() => {
    if (!open) return;
    const onPress = (event: MouseEvent) => {
      const target = event.target as Node | null;
      if (target !== null && (menu.current?.contains(target) || button.current?.contains(target))) return;
      close(false);
    };
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== "Escape") return;
      event.preventDefault();
      close(menu.current?.contains(document.activeElement) ?? false);
    };
    document.addEventListener("mousedown", onPress, true);
    document.addEventListener("keydown", onKey);
    return () => {
      document.removeEventListener("mousedown", onPress, true);
      document.removeEventListener("keydown", onKey);
    };
  }, [open]);

  const onButton = (event: MouseEvent) => {
    if (open) return close(false);
    // A keyboard press (detail 0) puts the keyboard on the first item.
    focusAfterDraw.current = event.detail === 0 ? 0 : null;
    setPage("main");
    setOpen(true);
  };

  const onMenuKey = (event: KeyboardEvent) => {
    const items = menuItems(menu.current);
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

  // Leaving the menu for a dialog or a submission puts the keyboard back on
  // the Options button, where a dialog will return it when it closes.
  const leaveFor = (action: () => void) => {
    close(true);
    action();
  };

  const choicePage = <V extends string>(
    title: string,
    choices: readonly { value: V; label: string }[],
    current: string,
    choose: (value: V) => void,
    backTo: number,
  ) => (
    <>
      <button type="button" role="menuitem" class="options-back" aria-label="Back" onClick={() => showPage("main", backTo)}>
        <span aria-hidden="true">←</span>
        <span class="options-page-title" aria-hidden="true">
          {title}
        </span>
      </button>
      {choices.map(({ value, label }) => {
        const selected = value === current;
        return (
          <button
            type="button"
            role="menuitemradio"
            aria-checked={selected}
            class={selected ? "options-choice selected" : "options-choice"}
            key={value}
            onClick={() => choose(value)}
          >
            <span>{label}</span>
            <span class="options-check" aria-hidden="true">
              {selected ? "✓" : ""}
            </span>
          </button>
        );
      })}
    </>
  );

  return (
    <div class="options">
      <button
        type="button"
        ref={button}
        class="options-button"
        aria-haspopup="menu"
        aria-expanded={open}
        aria-controls={open ? menuId : undefined}
        onClick={onButton}
      >
        <ThreeBars />
        <span>Options</span>
      </button>
      {open && (
        <div id={menuId} ref={menu} role="menu" aria-label={pageTitles[page]} class="options-menu" onKeyDown={onMenuKey}>
          {page === "main" && (
            <>
              <button type="button" role="menuitem" class="options-entry" onClick={() => showPage("contrast")}>
                <span>Contrast</span>
                <span class="options-more" aria-hidden="true">
                  ›
                </span>
              </button>
              <button type="button" role="menuitem" class="options-entry" onClick={() => showPage("textSize")}>
                <span>Text Size</span>
                <span class="options-more" aria-hidden="true">
                  ›
                </span>
              </button>
              <button type="button" role="menuitem" class="options-entry" onClick={() => leaveFor(onShowInstructions)}>
                Test Instructions
              </button>
              <div role="separator" class="options-separator" />
              <button
                type="button"
                role="menuitem"
                class="options-entry options-submit"
                aria-describedby={remarkId}
                onClick={() => leaveFor(onSubmit)}
              >
                Submit test
              </button>
              <div role="none" id={remarkId} class="options-remark">
                Not part of the real exam — added so you can end a practice run early.
              </div>
            </>
          )}
          {page === "contrast" &&
            choicePage("Contrast", contrastChoices, preferences.contrast, preferences.setContrast, 0)}
          {page === "textSize" &&
            choicePage("Text Size", textSizeChoices, preferences.textSize, preferences.setTextSize, 1)}
        </div>
      )}
    </div>
  );
}
