import type { SingleSection } from "./useSingleSection";

// What is running, what failed, and what the user must check by hand.
export function StatusLines({ mode }: { mode: SingleSection }) {
  return (
    <>
      {mode.busy && <p role="status">Processing locally…</p>}
      {mode.error !== "" && (
        <p class="alert" role="alert">
          {mode.error}
        </p>
      )}
      {mode.warnings.length > 0 && (
        <section class="notice importer-warnings" aria-labelledby="importer-warnings-heading">
          <h3 id="importer-warnings-heading">Manual review required</h3>
          <ul>
            {mode.warnings.map((warning, i) => (
              <li key={i}>{warning}</li>
            ))}
          </ul>
        </section>
      )}
    </>
  );
}
