import type { BookPdf } from "./useBookPdf";

// Step 1: the book PDF the whole panel works on.
export function PdfChoice({ mode }: { mode: BookPdf }) {
  const { document, fileName } = mode.state;
  const onFile = (event: Event) => {
    const input = event.currentTarget as HTMLInputElement;
    const file = input.files?.[0];
    // The same file may be chosen again after a failure.
    input.value = "";
    if (file !== undefined) void mode.choosePdf(file);
  };
  return (
    <section class="book-step" aria-labelledby="book-step-1">
      <h2 id="book-step-1">1 · Choose a book PDF</h2>
      <label class="importer-field">
        PDF file
        <input type="file" aria-label="Book PDF" accept="application/pdf,.pdf" disabled={mode.busy} onChange={onFile} />
      </label>
      {document !== null && <p role="status">{`${fileName} · ${document.pageCount} pages`}</p>}
    </section>
  );
}
