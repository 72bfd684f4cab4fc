import type { ComponentChildren } from "preact";
import { useEffect, useLayoutEffect } from "preact/hooks";
import { examActions, hydrateExamStore } from "../objective/examStore";
import { PreferencesContext, type PreferenceControls } from "./preferences";
import { useExamPreferences } from "./useExamPreferences";
import { settle } from "./settle";

// The running Listening or Reading session is stamped this often, so that a
// restart after a crash knows how long ago the candidate was last there.
export const checkpointEveryMs = 5000;

interface ThemeShellProps {
  // Preferences held elsewhere than in the exam store (a page without an
  // engine). Without them the shell follows the store and keeps its
  // checkpoint running.
  preferences?: PreferenceControls;
  children?: ComponentChildren;
}

// Applies the display preferences to the whole document: the style sheet
// keys its colour roles on data-contrast and its base size on data-textsize,
// so every screen changes at once. The screens' menus change the
// preferences through the context given here.
function DocumentTheme({ preferences, children }: { preferences: PreferenceControls; children?: ComponentChildren }) {
  const { contrast, textSize } = preferences;
  useLayoutEffect(() => {
    document.documentElement.setAttribute("data-contrast", contrast);
  }, [contrast]);
  useLayoutEffect(() => {
    document.documentElement.setAttribute("data-textsize", textSize);
  }, [textSize]);
  return <PreferencesContext.Provider value={preferences}>{children}</PreferencesContext.Provider>;
}

function StoreTheme({ children }: { children?: ComponentChildren }) {
  const preferences = useExamPreferences();
  useEffect(() => {
    // Start-up has loaded the store already; this answers the same outcome
    // and makes sure the shell shows the stored preferences, not defaults.
    void settle(hydrateExamStore());
    const timer = setInterval(() => {
      void settle(examActions.checkpoint());
    }, checkpointEveryMs);
    return () => clearInterval(timer);
  }, []);
  return <DocumentTheme preferences={preferences}>{children}</DocumentTheme>;
}

export function ThemeShell({ preferences, children }: ThemeShellProps) {
  if (preferences !== undefined) return <DocumentTheme preferences={preferences}>{children}</DocumentTheme>;
  return <StoreTheme>{children}</StoreTheme>;
}
