import { useContext } from "preact/hooks";
import type { Response } from "../session";
import { ExamSessionContext } from "../test/context";

// The running session's response to one question, if any.
export function useStoredResponse(n: number): Response | undefined {
  return useContext(ExamSessionContext)?.responses[String(n)];
}
