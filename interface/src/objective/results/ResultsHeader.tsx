interface ResultsHeaderProps {
  endedBy: "time" | "manual" | null;
  onPrint: () => void;
  onHome: () => void;
}

export function ResultsHeader({ endedBy, onPrint, onHome }: ResultsHeaderProps) {
  return (
    <header class="results-header">
      <div>
        <h1>Results</h1>
        <p class="results-ending">
          {endedBy === "time"
            ? "Time expired and the test was submitted automatically."
            : "Submitted early from the options menu."}
        </p>
      </div>
      <div class="results-actions no-print">
        <button type="button" onClick={onPrint}>
          Print / save PDF
        </button>
        <button type="button" class="button-primary" onClick={onHome}>
          Back to home
        </button>
      </div>
    </header>
  );
}
