// A whole book PDF worked through page by page.
export function BookPdfImport() {
  return <p>Import a complete Borvan book PDF and review it page by page.</p>;
}
