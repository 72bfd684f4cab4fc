import { NavBar } from "./NavBar";

// Stands in for the screens that are not built yet (the import pages), so
// every path still leads somewhere.
export function PlaceholderScreen() {
  return (
    <>
      <NavBar />
      <main class="page-column">
        <p>This screen is not available in this version yet.</p>
      </main>
    </>
  );
}
