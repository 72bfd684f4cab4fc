import { useEffect, useState } from "preact/hooks";
import { subscribeSaveState, type SaveState } from "./saveState";

// The engine's save state, or undefined until its first answer arrives.
export function useSaveState(): SaveState | undefined {
  const [state, setState] = useState<SaveState | undefined>(undefined);
  useEffect(() => subscribeSaveState(setState), []);
  return state;
}
