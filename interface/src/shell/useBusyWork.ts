import { useState } from "preact/hooks";
import { failureText } from "./failureText";

// One piece of work at a time, with its text shown while it runs: a second
// start while one runs does nothing, and a failure becomes the error text.
export function useBusyWork(
  setError: (text: string) => void,
): [string, (text: string, work: () => Promise<void>) => Promise<void>] {
  const [busy, setBusy] = useState("");
  const run = async (text: string, work: () => Promise<void>) => {
    if (busy !== "") return;
    setBusy(text);
    setError("");
    try {
      await work();
    } catch (failure) {
      setError(failureText(failure));
    } finally {
      setBusy("");
    }
  };
  return [busy, run];
}
