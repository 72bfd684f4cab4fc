import { useEffect, useState } from "preact/hooks";
import { subscribeExamState, type ExamStoreState } from "./examStore";

// The exam store's latest published state, or undefined until the first
// answer arrives.
export function useExamState(): ExamStoreState | undefined {
  const [state, setState] = useState<ExamStoreState | undefined>(undefined);
  useEffect(() => subscribeExamState(setState), []);
  return state;
}
