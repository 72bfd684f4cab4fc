import { useFollowedState } from "../store/useFollowedState";
import type { WorkStoreState } from "./workSession";
import { subscribeWorkState } from "./workStore";

// The work store's latest published state, or undefined until the first
// answer arrives.
export function useWorkState(): WorkStoreState | undefined {
  return useFollowedState(subscribeWorkState);
}
