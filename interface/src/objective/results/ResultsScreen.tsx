// The results of a submitted test. The score and the review come with the
// results screen's own issue; until then it only marks where the test ends.
export function ResultsScreen() {
  return (
    <main class="page-column">
      <h1>Results</h1>
    </main>
  );
}
