import { pauseLiveLink } from "../store/liveLink";

// Opens the platform's print dialog for this page. The window's web view
// prints only once the page has no request in flight, so the live link that
// follows engine state is closed until printing is over ("afterprint"; the
// call itself may return before the dialog is done). A platform that never
// says so gets it back after a minute.
export function printPage(): void {
  const resume = pauseLiveLink();
  const fallback = setTimeout(resume, 60_000);
  window.addEventListener(
    "afterprint",
    () => {
      clearTimeout(fallback);
      resume();
    },
    { once: true },
  );
  window.print();
}
