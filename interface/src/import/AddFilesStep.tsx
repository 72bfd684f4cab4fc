import { WholeTestStep } from "./WholeTestStep";
import { useRef, useState } from "preact/hooks";
import { hostAvailable } from "../shell/host";
import { wholeTestFileTypes } from "./filePick";
import type { SeparateFiles } from "./useSeparateFiles";

// Every file of a chooser, and the chooser emptied so the same file can be
// picked again.
function takeFiles(input: HTMLInputElement): File[] {
  const files = Array.from(input.files ?? []);
  input.value = "";
  return files;
}

export function AddFilesStep({ mode }: { mode: SeparateFiles }) {
  const filesInput = useRef<HTMLInputElement>(null);
  const folderInput = useRef<HTMLInputElement>(null);
  const [dragging, setDragging] = useState(false);
  const count = mode.files.length;

  const onDragOver = (event: DragEvent) => {
    event.preventDefault();
    setDragging(true);
  };
  // Only leaving the zone itself ends the drag, not moving onto its children.
  const onDragLeave = (event: DragEvent) => {
    const zone = event.currentTarget as HTMLElement;
    if (!zone.contains(event.relatedTarget as Node | null)) setDragging(false);
  };
  const onDrop = (event: DragEvent) => {
    event.preventDefault();
    setDragging(false);
    if (!mode.busy) void mode.addFiles(Array.from(event.dataTransfer?.files ?? []));
  };

  return (
    <WholeTestStep number={1} id="files" title="Add files">
      <div
        class={dragging ? "whole-test-drop dragging" : "whole-test-drop"}
        onDragOver={onDragOver}
        onDragEnter={onDragOver}
        onDragLeave={onDragLeave}
        onDrop={onDrop}
      >
        <h3>Drop your Borvan test files here</h3>
        <p>or select files from this device</p>
        <div class="importer-actions">
          <button
            type="button"
            class="button-primary"
            disabled={mode.busy}
            onClick={() => filesInput.current?.click()}
          >
            Choose files
          </button>
          <button
            type="button"
            disabled={mode.busy}
            onClick={() => (hostAvailable() ? void mode.addHostFolder() : folderInput.current?.click())}
          >
            Choose folder
          </button>
        </div>
        <input
          ref={filesInput}
          type="file"
          multiple
          hidden
          aria-label="Full test files"
          accept={wholeTestFileTypes}
          disabled={mode.busy}
          onChange={(event) => void mode.addFiles(takeFiles(event.currentTarget))}
        />
        <input
          ref={folderInput}
          type="file"
          hidden
          aria-label="Full test folder"
          {...{ webkitdirectory: true }}
          disabled={mode.busy}
          onChange={(event) => void mode.addFiles(takeFiles(event.currentTarget))}
        />
      </div>
      <p class="importer-hint">PDF · DOCX · TXT · JSON · ZIP · images · MP3 · M4A · WAV</p>
      {count > 0 && (
        <div class="importer-actions">
          <p role="status">{count === 1 ? "1 file added" : `${count} files added`}</p>
          <button type="button" disabled={mode.busy} onClick={() => filesInput.current?.click()}>
            Add more files
          </button>
          <button type="button" disabled={mode.busy} onClick={mode.clearFiles}>
            Clear files
          </button>
        </div>
      )}
    </WholeTestStep>
  );
}
