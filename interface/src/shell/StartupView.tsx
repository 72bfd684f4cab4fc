import "./StartupView.css";

export const closeOtherWindowAdvice =
  "Close the other simulator window, then reload this page. Do not clear site data: it contains your saved work.";

interface StartupViewProps {
  // Why start-up stopped; absent while it is still under way.
  failure?: string;
}

// What every page shows until its screen is ready; the pages' static markup
// shows the same before any script has run.
export function StartupView({ failure }: StartupViewProps) {
  return (
    <main class="startup">
      <h1>Borvan Simulator</h1>
      {failure === undefined ? (
        <p role="status">Opening local exam data…</p>
      ) : (
        <>
          <p role="alert" class="alert">
            {failure}
          </p>
          <p>{closeOtherWindowAdvice}</p>
        </>
      )}
    </main>
  );
}
