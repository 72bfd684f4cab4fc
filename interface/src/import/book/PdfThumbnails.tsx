import { usePdfThumbnails } from "./usePdfThumbnails";
import type { BookPdf } from "./useBookPdf";

const thumbnailWidth = 105;

// One button per page of the document, each drawn once it comes near.
export function PdfThumbnails({ mode }: { mode: BookPdf }) {
  const { document, currentPage } = mode.state;
  const { list, thumbnailRef, picture } = usePdfThumbnails(document?.handle ?? null, (page) =>
    mode.renderPage(page, thumbnailWidth, "thumbnail"),
  );
  const pages = Array.from({ length: document?.pageCount ?? 0 }, (_, i) => i + 1);
  return (
    <div class="book-thumbnails" ref={list} role="group" aria-label="PDF thumbnails" tabIndex={0}>
      {pages.map((page) => {
        const url = picture(page);
        return (
          <button
            key={page}
            ref={thumbnailRef(page)}
            type="button"
            class="book-thumbnail"
            aria-label={`PDF page ${page}`}
            aria-current={page === currentPage ? "page" : undefined}
            onClick={() => mode.showPage(page)}
          >
            <span class="book-thumbnail-picture">{url !== undefined && <img src={url} alt="" />}</span>
            <span>{`Page ${page}`}</span>
          </button>
        );
      })}
    </div>
  );
}
