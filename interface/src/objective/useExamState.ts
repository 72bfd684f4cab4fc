import { useFollowedState } from "../store/useFollowedState";
import { subscribeExamState, type ExamStoreState } from "./examStore";

// The exam store's latest published state, or undefined until the first
// answer arrives.
export function useExamState(): ExamStoreState | undefined {
  return useFollowedState(subscribeExamState);
}
