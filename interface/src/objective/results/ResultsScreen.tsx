// Placeholder until the results screen lands.
export function ResultsScreen() {
  return <main />;
}
