import { createContext } from "preact";
import type { Contrast, TextSize } from "../objective/examStore";

export type { Contrast, TextSize };

// The display preferences as the chrome sees them: the values in force and
// the two ways to change them. The exam store owns and saves them; the
// chrome only shows and asks.
export interface PreferenceControls {
  contrast: string;
  textSize: string;
  setContrast: (contrast: Contrast) => void;
  setTextSize: (textSize: TextSize) => void;
}

export const defaultContrast: Contrast = "bw";
export const defaultTextSize: TextSize = "regular";

export const contrastChoices: readonly { value: Contrast; label: string }[] = [
  { value: "bw", label: "Black on white" },
  { value: "wb", label: "White on black" },
  { value: "yb", label: "Yellow on black" },
];

// The stored names and the menu's labels differ: "large" is offered as
// "Medium" and "xlarge" as "Large".
export const textSizeChoices: readonly { value: TextSize; label: string }[] = [
  { value: "regular", label: "Small" },
  { value: "large", label: "Medium" },
  { value: "xlarge", label: "Large" },
];

export const PreferencesContext = createContext<PreferenceControls>({
  contrast: defaultContrast,
  textSize: defaultTextSize,
  setContrast: () => {},
  setTextSize: () => {},
});
