import { useCallback, useEffect, useState } from "preact/hooks";
import { setContrast, setTextSize, subscribeExamState, type Contrast, type TextSize } from "../objective/examStore";
import { defaultContrast, defaultTextSize, type PreferenceControls } from "./preferences";

interface Shown {
  contrast: string;
  textSize: string;
}

// The exam store's display preferences, followed as the store publishes
// them. A choice is shown at once, before the store's next publication
// arrives, and stays shown until the store agrees or the engine refuses it.
export function useExamPreferences(): PreferenceControls {
  const [stored, setStored] = useState<Shown>({ contrast: defaultContrast, textSize: defaultTextSize });
  const [chosen, setChosen] = useState<Partial<Shown>>({});

  useEffect(
    () => subscribeExamState((state) => setStored({ contrast: state.contrast, textSize: state.textSize })),
    [],
  );

  useEffect(() => {
    setChosen((current) => {
      const agreed = (Object.keys(current) as (keyof Shown)[]).filter((field) => current[field] === stored[field]);
      if (agreed.length === 0) return current;
      const rest = { ...current };
      for (const field of agreed) delete rest[field];
      return rest;
    });
  }, [stored]);

  const choose = useCallback(<F extends keyof Shown>(field: F, value: string, save: () => Promise<unknown>) => {
    setChosen((current) => ({ ...current, [field]: value }));
    save().catch(() =>
      setChosen((current) => {
        if (current[field] !== value) return current;
        const rest = { ...current };
        delete rest[field];
        return rest;
      }),
    );
  }, []);

  return {
    contrast: chosen.contrast ?? stored.contrast,
    textSize: chosen.textSize ?? stored.textSize,
    setContrast: useCallback((value: Contrast) => choose("contrast", value, () => setContrast(value)), [choose]),
    setTextSize: useCallback((value: TextSize) => choose("textSize", value, () => setTextSize(value)), [choose]),
  };
}
