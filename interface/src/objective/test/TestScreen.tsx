// Placeholder until the test screen lands.
export function TestScreen() {
  return <main />;
}
