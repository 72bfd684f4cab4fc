import { NavBar } from "../../shell/NavBar";
import type { WorkSession } from "../workSession";
import { EssayExports } from "./EssayExports";

interface WritingSavedProps {
  session: WorkSession;
  wordCounts: [number, number];
}

// The page that confirms a submitted Writing test.
export function WritingSaved({ session, wordCounts }: WritingSavedProps) {
  return (
    <>
      <NavBar />
      <main class="page-column writing-saved">
        <h1>Writing saved</h1>
        <p>No automated Borvan band is assigned. Your essays are available in History.</p>
        <p>{`Task 1: ${wordCounts[0]} words · Task 2: ${wordCounts[1]} words`}</p>
        <div class="writing-saved-actions">
          <EssayExports session={session} />
          <a href="/history">View History</a>
        </div>
      </main>
    </>
  );
}
