import { WholeTestStep } from "./WholeTestStep";
import { useMemo } from "preact/hooks";
import { ConfirmBox } from "./ConfirmBox";
import { PackagePreview } from "./PackagePreview";
import { ManualReviewNotice, StatusLines } from "./StatusLines";
import { useBundleImages } from "./useBundleImages";
import type { SeparateFiles } from "./useSeparateFiles";
import type { TestPackage } from "./testPackage";

// The validated package with its images from the engine's staging.
function StagedPreview({ mode, preview }: { mode: SeparateFiles; preview: TestPackage }) {
  const { files, stagedMedia } = mode;
  // One list per staging, or the images would be fetched at every drawing.
  const media = useMemo(
    () =>
      stagedMedia.map((ref) => ({ ref, type: files.find((file) => file.ref === ref)?.type ?? "", size: 0 })),
    [files, stagedMedia],
  );
  const staged = useBundleImages(media);
  return (
    <details class="whole-test-preview" open>
      <summary>Validated test preview</summary>
      {staged === null ? <p role="status">Loading preview…</p> : <PackagePreview value={preview} staged={staged} />}
    </details>
  );
}

export function ImportStep({ mode }: { mode: SeparateFiles }) {
  return (
    <WholeTestStep number={4} id="import" title="Import">
      <p>Review the detected sections and test details, then import the test into your local Library.</p>
      <ManualReviewNotice warnings={mode.warnings} />
      {mode.preview !== null && <StagedPreview mode={mode} preview={mode.preview} />}
      {mode.preview !== null && mode.existing && (
        <ConfirmBox class="importer-replace" checked={mode.replaceConfirmed} onChange={mode.setReplaceConfirmed}>
          Replace existing library test
        </ConfirmBox>
      )}
      <ConfirmBox class="importer-rights" checked={mode.rightsConfirmed} onChange={mode.setRightsConfirmed}>
        I checked section classification, questions, answers and media, and hold the rights to these files.
      </ConfirmBox>
      <div class="importer-actions">
        <button type="button" disabled={mode.busy} onClick={() => void mode.reviewPreview()}>
          Review test preview
        </button>
        <button type="button" class="button-primary" disabled={mode.busy} onClick={() => void mode.importTest()}>
          Import full test
        </button>
      </div>
      <StatusLines mode={{ busy: mode.busy, error: mode.error, warnings: [] }} />
      {mode.saved && (
        <p role="status">
          Saved to Library. <a href="/">Open Library →</a>
        </p>
      )}
    </WholeTestStep>
  );
}
