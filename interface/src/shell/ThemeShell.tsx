import type { ComponentChildren } from "preact";
import { useLayoutEffect } from "preact/hooks";
import { PreferencesContext, type PreferenceControls } from "./preferences";

interface ThemeShellProps {
  preferences: PreferenceControls;
  children?: ComponentChildren;
}

// Applies the display preferences to the whole document: the style sheet
// keys its colour roles on data-contrast and its base size on data-textsize,
// so every screen changes at once. The screens' menus change the
// preferences through the context given here.
export function ThemeShell({ preferences, children }: ThemeShellProps) {
  const { contrast, textSize } = preferences;
  useLayoutEffect(() => {
    document.documentElement.setAttribute("data-contrast", contrast);
  }, [contrast]);
  useLayoutEffect(() => {
    document.documentElement.setAttribute("data-textsize", textSize);
  }, [textSize]);
  return <PreferencesContext.Provider value={preferences}>{children}</PreferencesContext.Provider>;
}
