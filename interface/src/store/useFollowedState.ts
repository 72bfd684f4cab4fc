import { useEffect, useState } from "preact/hooks";

// A followed store's latest published state, or undefined until the first
// answer arrives.
export function useFollowedState<State>(subscribe: (listener: (state: State) => void) => () => void): State | undefined {
  const [state, setState] = useState<State | undefined>(undefined);
  useEffect(() => subscribe(setState), [subscribe]);
  return state;
}
