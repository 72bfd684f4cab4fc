import { editRegion, type PageRegion } from "./bookPdfState";

interface RegionPickerProps {
  region: PageRegion | null;
  // The pages the region may lie on.
  pages: readonly number[];
  label: string;
  // Whether the engine finds the region's numbers fit to be confirmed.
  confirmable: boolean;
  onChange: (region: PageRegion | null) => void;
  onPreview: (region: PageRegion) => void;
}

const edges = [
  ["x", "x %"],
  ["y", "y %"],
  ["width", "width %"],
  ["height", "height %"],
] as const;

// A page, or a part of one, kept as an image instead of retyped text.
export function RegionPicker({ region, pages, label, confirmable, onChange, onPreview }: RegionPickerProps) {
  const keep = (box: HTMLInputElement) => {
    if (!box.checked) onChange(null);
    else if (pages.length > 0) onChange({ page: pages[0], x: 0, y: 0, width: 100, height: 100, confirmed: false });
    // With no page to offer nothing changes, and the page would not draw
    // the box again: the browser's tick would stay.
    else box.checked = false;
  };
  return (
    <div class="book-region" role="group" aria-label={label}>
      <label>
        <input type="checkbox" checked={region !== null} onChange={(event) => keep(event.currentTarget)} />{" "}
        {`Keep page/region as visual asset — ${label}`}
      </label>
      {region !== null && (
        <div class="book-region-fields">
          <label class="importer-field">
            PDF page
            <select
              value={String(region.page)}
              onChange={(event) => onChange(editRegion(region, { page: Number(event.currentTarget.value) }))}
            >
              {(pages.includes(region.page) ? pages : [region.page, ...pages]).map((page) => (
                <option key={page} value={String(page)}>
                  {page}
                </option>
              ))}
            </select>
          </label>
          {edges.map(([edge, name]) => (
            <label key={edge} class="importer-field">
              {name}
              <input
                type="number"
                min={0}
                max={100}
                step="any"
                value={String(region[edge])}
                onInput={(event) => onChange(editRegion(region, { [edge]: Number(event.currentTarget.value) }))}
              />
            </label>
          ))}
          <button type="button" onClick={() => onPreview(region)}>
            Preview selected region
          </button>
          <label>
            <input
              type="checkbox"
              checked={region.confirmed}
              disabled={!confirmable}
              onChange={(event) => onChange({ ...region, confirmed: event.currentTarget.checked })}
            />{" "}
            I checked this page and crop in the PDF preview
          </label>
        </div>
      )}
    </div>
  );
}
