import { useEffect, useState } from "preact/hooks";
import { fullscreenState, watchFullscreen, type FullscreenState } from "./fullscreen";

// The full-screen state, drawn again whenever the window enters or leaves
// full screen, also through the system's own controls.
export function useFullscreenState(): FullscreenState {
  const [state, setState] = useState(fullscreenState);
  useEffect(() => {
    const stop = watchFullscreen(() => setState(fullscreenState()));
    setState(fullscreenState());
    return stop;
  }, []);
  return state;
}
