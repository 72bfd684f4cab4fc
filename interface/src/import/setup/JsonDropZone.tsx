import { useEffect, useRef, useState } from "preact/hooks";
import { settle } from "../../shell/settle";
import type { SlotStatus } from "./fileSlot";

interface JsonDropZoneProps {
  label: string;
  hint: string;
  filename: string | null;
  status: SlotStatus;
  onText: (text: string, filename: string) => void;
}

const pastedName = "pasted JSON";

// One JSON file of the page, dropped, chosen or pasted. The file is read
// here, in the page, and only its text goes on. A file that can no longer
// be read (removed between the pick and the read) leaves the slot as it was.
export function JsonDropZone({ label, hint, filename, status, onText }: JsonDropZoneProps) {
  const chooser = useRef<HTMLInputElement>(null);
  const pasteField = useRef<HTMLTextAreaElement>(null);
  const [dragging, setDragging] = useState(false);
  const [pasting, setPasting] = useState(false);
  const [pasted, setPasted] = useState("");

  useEffect(() => {
    if (pasting) pasteField.current?.focus();
  }, [pasting]);

  const take = (file: File | undefined) => {
    if (file !== undefined) void settle(file.text().then((text) => onText(text, file.name)));
  };
  const onDrop = (event: DragEvent) => {
    event.preventDefault();
    setDragging(false);
    take(event.dataTransfer?.files[0]);
  };
  const onChosen = (event: Event) => {
    const input = event.currentTarget as HTMLInputElement;
    take(input.files?.[0]);
    // The same file chosen again after an edit is read again.
    input.value = "";
  };
  const usePasted = () => {
    if (pasted.trim() === "") return;
    onText(pasted, pastedName);
    setPasting(false);
  };

  return (
    <section
      class={"drop-zone" + (dragging ? " drop-zone-dragging" : "")}
      data-status={status}
      aria-label={label}
      onDragOver={(event) => {
        event.preventDefault();
        setDragging(true);
      }}
      onDragLeave={(event) => {
        // Moving onto a child of the zone is no leaving.
        if (!event.currentTarget.contains(event.relatedTarget as Node | null)) setDragging(false);
      }}
      onDrop={onDrop}
    >
      <h2>{label}</h2>
      <p class="setup-muted">{hint}</p>
      {filename !== null && (
        <p class="drop-zone-file">
          <span class="drop-zone-mark">{status === "error" ? "✕" : "✓"}</span> {filename}
        </p>
      )}
      <div class="drop-zone-actions">
        <button type="button" onClick={() => chooser.current?.click()}>
          Choose file
        </button>
        <input ref={chooser} type="file" accept="application/json,.json" hidden onChange={onChosen} />
        <button type="button" aria-expanded={pasting} onClick={() => setPasting(!pasting)}>
          {pasting ? "Cancel" : "Paste JSON"}
        </button>
      </div>
      {pasting && (
        <div class="drop-zone-paste">
          <textarea
            ref={pasteField}
            rows={6}
            spellcheck={false}
            placeholder={'{ "formatVersion": 1, … }'}
            aria-label={"Paste " + label + " JSON"}
            value={pasted}
            onInput={(event) => setPasted(event.currentTarget.value)}
          />
          <button type="button" onClick={usePasted}>
            Use this
          </button>
        </div>
      )}
    </section>
  );
}
