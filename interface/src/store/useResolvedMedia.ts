import { useContext, useEffect, useState } from "preact/hooks";
import { failureText } from "../shell/failureText";
import { resolveMedia, StagedFilesContext } from "./mediaAddress";

export type ResolvedMedia =
  | { state: "loading" }
  | { state: "failed"; error: string }
  | { state: "ready"; url: string };

// The address of a media reference for as long as the component shows it:
// resolved again when the reference changes, and the temporary address
// released then and when the component goes. A resolution overtaken by a
// newer one releases what it made. A change of `revision` resolves the same
// reference again (a recording that has grown since).
export function useResolvedMedia(reference: string, revision?: unknown): ResolvedMedia {
  const staged = useContext(StagedFilesContext);
  const [resolved, setResolved] = useState<ResolvedMedia>({ state: "loading" });

  useEffect(() => {
    let current = true;
    let release = () => {};
    setResolved({ state: "loading" });
    resolveMedia(reference, staged).then(
      (address) => {
        if (!current) return address.release();
        release = address.release;
        setResolved({ state: "ready", url: address.url });
      },
      (error) => {
        if (current) setResolved({ state: "failed", error: failureText(error) });
      },
    );
    return () => {
      current = false;
      release();
    };
  }, [reference, staged, revision]);

  return resolved;
}
