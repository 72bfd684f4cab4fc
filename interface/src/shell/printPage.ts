import { pauseLongPolls } from "../store/followLongPoll";

// Opens the platform's print dialog for this page. The window's web view
// prints only once the page has no request in flight, so the long-polls that
// follow engine state are paused until printing is over ("afterprint"; the
// call itself may return before the dialog is done). A platform that never
// says so gets them back after a minute.
export function printPage(): void {
  const resume = pauseLongPolls();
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
