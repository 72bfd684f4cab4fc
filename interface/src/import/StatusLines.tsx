// What the user must check by hand.
export function ManualReviewNotice({ warnings }: { warnings: readonly string[] }) {
  if (warnings.length === 0) return null;
  return (
    <section class="notice importer-warnings" aria-labelledby="importer-warnings-heading">
      <h3 id="importer-warnings-heading">Manual review required</h3>
      <ul>
        {warnings.map((warning, i) => (
          <li key={i}>{warning}</li>
        ))}
      </ul>
    </section>
  );
}

interface Status {
  busy: boolean;
  error: string;
  warnings: readonly string[];
}

// What is running, what failed, and what the user must check by hand.
export function StatusLines({ mode }: { mode: Status }) {
  return (
    <>
      {mode.busy && <p role="status">Processing locally…</p>}
      {mode.error !== "" && (
        <p class="alert" role="alert">
          {mode.error}
        </p>
      )}
      <ManualReviewNotice warnings={mode.warnings} />
    </>
  );
}
