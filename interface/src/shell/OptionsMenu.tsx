import { useContext, useId } from "preact/hooks";
import { contrastChoices, PreferencesContext, textSizeChoices } from "./preferences";
import { useMenu } from "./useMenu";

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

// The exam's settings menu: contrast, text size, the instructions and an
// early submission. A choice takes effect at once and the menu stays open,
// so the candidate sees the result while still able to change it. How the
// menu opens, closes and moves between items is useMenu's.
export function OptionsMenu({ onShowInstructions, onSubmit }: OptionsMenuProps) {
  const preferences = useContext(PreferencesContext);
  const { open, page, buttonRef, menuRef, toggle, onMenuKey, showPage, close } = useMenu<MenuPage>("main");
  const menuId = useId();
  const remarkId = useId();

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
        ref={buttonRef}
        class="options-button"
        aria-haspopup="menu"
        aria-expanded={open}
        aria-controls={open ? menuId : undefined}
        onClick={toggle}
      >
        <ThreeBars />
        <span class="options-label">Options</span>
      </button>
      {open && (
        <div id={menuId} ref={menuRef} role="menu" aria-label={pageTitles[page]} class="options-menu" onKeyDown={onMenuKey}>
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
