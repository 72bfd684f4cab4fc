import { errorRateLine } from "./historyLabels";
import type { TypeErrorRate } from "./historyTypes";

// Every question type met, the most often wrong first; a type never answered
// wrongly is listed too, at 0 %.
export function ErrorRates({ rates }: { rates: readonly TypeErrorRate[] }) {
  return (
    <section class="notice history-notice" aria-labelledby="error-rates-heading">
      <h2 id="error-rates-heading">Question types with the highest error rate</h2>
      <ul class="error-rates">
        {rates.map((rate) => (
          <li key={rate.type}>{errorRateLine(rate)}</li>
        ))}
      </ul>
    </section>
  );
}
