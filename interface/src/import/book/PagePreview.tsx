import { usePagePicture } from "./usePagePicture";
import type { BookPdf } from "./useBookPdf";

const previewWidth = 950;

// The current page, large, with the region last previewed framed over it
// when it lies on this page.
export function PagePreview({ mode }: { mode: BookPdf }) {
  const { document, currentPage, overlayRegion } = mode.state;
  const pageCount = document?.pageCount ?? 0;
  const url = usePagePicture(
    document === null ? null : () => mode.renderPage(currentPage, previewWidth, "preview"),
    `${document?.handle}:${currentPage}`,
    mode.showFailure,
  );
  const overlay = overlayRegion !== null && overlayRegion.page === currentPage ? overlayRegion : null;
  return (
    <section class="book-preview" aria-label="Page preview">
      <div class="importer-actions">
        <button type="button" disabled={currentPage <= 1} onClick={() => mode.showPage(currentPage - 1)}>
          Previous
        </button>
        <span>{`PDF page ${currentPage} / ${pageCount}`}</span>
        <button type="button" disabled={currentPage >= pageCount} onClick={() => mode.showPage(currentPage + 1)}>
          Next
        </button>
      </div>
      <div class="book-preview-page">
        {url !== null && <img src={url} alt={`PDF page ${currentPage}`} />}
        {overlay !== null && (
          <div
            class="book-preview-overlay"
            data-testid="region-overlay"
            style={{
              left: `${overlay.x}%`,
              top: `${overlay.y}%`,
              width: `${overlay.width}%`,
              height: `${overlay.height}%`,
            }}
          />
        )}
      </div>
    </section>
  );
}
