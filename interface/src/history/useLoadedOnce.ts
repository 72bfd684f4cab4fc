import { useEffect, useRef, useState } from "preact/hooks";
import { failureText } from "../shell/failureText";

export interface Loaded<T> {
  // Null until it arrives, and for good when the load failed.
  value: T | null;
  // The failure as the screen shows it, or "".
  error: string;
}

// Read once when the component appears: the screens show a snapshot and
// change nothing, so there is nothing to follow afterwards. A component that
// needs another load is given a new key.
export function useLoadedOnce<T>(load: () => Promise<T>): Loaded<T> {
  const firstLoad = useRef(load);
  const [loaded, setLoaded] = useState<Loaded<T>>({ value: null, error: "" });
  useEffect(() => {
    let gone = false;
    firstLoad.current().then(
      (value) => !gone && setLoaded({ value, error: "" }),
      (failure: unknown) => !gone && setLoaded({ value: null, error: failureText(failure) }),
    );
    return () => {
      gone = true;
    };
  }, []);
  return loaded;
}
