// What every page shows until its screen is ready; the pages' static markup
// shows the same before any script has run.
export function StartupView() {
  return (
    <main class="startup">
      <h1>Borvan Simulator</h1>
      <p role="status">Opening local exam data…</p>
    </main>
  );
}
