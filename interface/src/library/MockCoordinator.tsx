import "./mockCoordinator.css";

// Carries a full mock on to its next section. Until the mock run exists in
// this version it only holds the place: a section of a mock never shows its
// score, so the results screen shows this instead of anything of its own.
export function MockCoordinator() {
  return (
    <main class="page-column">
      <h1>Full Mock Test</h1>
      <p>This screen is not available in this version yet.</p>
      <p class="mock-coordinator-stages">Listening → Reading → Writing. Scores are available after all three sections.</p>
    </main>
  );
}
