import { useEffect, useState } from "preact/hooks";
import { failureText } from "../../shell/failureText";
import { bookPdfReadiness } from "./bookPdfOperations";
import type { BookPdfReadiness } from "./bookPdfReadiness";
import type { BookPdfState } from "./bookPdfState";
import { LatestRequest } from "./latestRequest";

// What the engine makes of the panel's state, asked again after every
// change while a book is open. `current` says whether the answer is for the
// state as it stands; `error` is the engine's refusal of the newest state
// read (a field it cannot read), shown until a later state is read.
export function useBookPdfReadiness(state: BookPdfState) {
  const [answered, setAnswered] = useState<{ state: BookPdfState; readiness: BookPdfReadiness } | null>(null);
  const [error, setError] = useState("");
  const [request] = useState(
    () =>
      new LatestRequest<BookPdfState, BookPdfReadiness>(
        bookPdfReadiness,
        (asked, readiness) => {
          setAnswered({ state: asked, readiness });
          setError("");
        },
        (failure) => setError(failureText(failure)),
      ),
  );

  useEffect(() => {
    if (state.document !== null) request.request(state);
  }, [state, request]);

  useEffect(() => () => request.close(), [request]);

  // An answer about another book is no answer about this one.
  const sameBook = answered !== null && answered.state.document === state.document;
  return {
    readiness: sameBook ? answered.readiness : null,
    current: answered !== null && answered.state === state,
    error,
  };
}
