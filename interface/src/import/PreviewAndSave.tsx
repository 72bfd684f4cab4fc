import { ConfirmBox } from "./ConfirmBox";
import { PackagePreview } from "./PackagePreview";
import { useBundleImages } from "./useBundleImages";
import type { SingleSection } from "./useSingleSection";
import type { TestPackage } from "./testPackage";

// The validated package as it will be stored, the confirmations, and the save.
export function PreviewAndSave({ mode, preview }: { mode: SingleSection; preview: TestPackage }) {
  const staged = useBundleImages(mode.bundleMedia);
  const canSave = mode.rightsConfirmed && !mode.busy && (!mode.existing || mode.replaceConfirmed);
  return (
    <section class="importer-preview" aria-labelledby="importer-preview-heading">
      <h2 id="importer-preview-heading">3. Preview &amp; save</h2>
      {staged === null ? <p role="status">Loading preview…</p> : <PackagePreview value={preview} staged={staged} />}
      {mode.existing && (
        <div class="importer-replace notice">
          <p>
            This test ID already exists. Saving replaces its library questions and media; historical attempts remain
            unchanged.
          </p>
          <ConfirmBox checked={mode.replaceConfirmed} onChange={mode.setReplaceConfirmed}>
            Replace the existing library test
          </ConfirmBox>
        </div>
      )}
      <ConfirmBox class="importer-rights" checked={mode.rightsConfirmed} onChange={mode.setRightsConfirmed}>
        I checked all question types, numbering, passages, media and answer keys. I hold the rights to use these files.
      </ConfirmBox>
      <div class="importer-actions">
        <button type="button" class="button-primary" disabled={!canSave} onClick={() => void mode.save()}>
          Save to local Library
        </button>
        {mode.saved && (
          <p role="status">
            Saved to Library. <a href="/">Open Library →</a>
          </p>
        )}
      </div>
    </section>
  );
}
