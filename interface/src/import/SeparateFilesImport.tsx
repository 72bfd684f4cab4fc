import { AddFilesStep } from "./AddFilesStep";
import { DetailsStep } from "./DetailsStep";
import { ImportStep } from "./ImportStep";
import { ReviewStep } from "./ReviewStep";
import { StatusLines } from "./StatusLines";
import { useSeparateFiles } from "./useSeparateFiles";

// A complete test whose sections, keys and media are separate files, in
// four steps: the files, their sections, the test's details, the import.
export function SeparateFilesImport() {
  const mode = useSeparateFiles();
  return (
    <div class="whole-test">
      <p>Import a complete test when sections and audio are already separate files.</p>
      <AddFilesStep mode={mode} />
      {mode.files.length === 0 ? (
        <StatusLines mode={{ busy: mode.busy, error: mode.error, warnings: [] }} />
      ) : (
        <>
          <ReviewStep mode={mode} />
          <DetailsStep mode={mode} />
          <ImportStep mode={mode} />
        </>
      )}
    </div>
  );
}
