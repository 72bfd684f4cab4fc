import { PageAssignments } from "./PageAssignments";
import { PagePreview } from "./PagePreview";
import { PdfThumbnails } from "./PdfThumbnails";
import type { BookPdf } from "./useBookPdf";

// Step 2: which pages hold which section, chosen while looking at them.
export function PageRoles({ mode }: { mode: BookPdf }) {
  return (
    <section class="book-step" aria-labelledby="book-step-2">
      <h2 id="book-step-2">2 · Assign PDF pages</h2>
      <p>
        Use PDF page numbers shown here, not printed book numbers. Enter a page or ranges such as 12-15, 18. No range is
        assigned automatically.
      </p>
      <div class="book-workbench">
        <PdfThumbnails mode={mode} />
        <PagePreview mode={mode} />
        <PageAssignments mode={mode} />
      </div>
    </section>
  );
}
