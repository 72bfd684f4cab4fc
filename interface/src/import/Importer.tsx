import { useRef, useState } from "preact/hooks";
import { NavBar } from "../shell/NavBar";
import { BookPdfImport } from "./BookPdfImport";
import { SeparateFilesImport } from "./SeparateFilesImport";
import { SingleSectionImport } from "./SingleSectionImport";
import "./importer.css";

const modes = [
  { id: "book-pdf", label: "Book PDF", panel: BookPdfImport },
  { id: "separate-files", label: "Separate files", panel: SeparateFilesImport },
  { id: "single-section", label: "Single section", panel: SingleSectionImport },
] as const;

// The screen where tests enter the library, from files the user holds,
// entirely on the device. Only the chosen mode's panel exists: leaving a
// tab discards its unsaved work, and coming back starts it afresh.
export function Importer() {
  const [selected, setSelected] = useState(0);
  const tabs = useRef<(HTMLButtonElement | null)[]>([]);
  const Panel = modes[selected].panel;

  const choose = (index: number) => {
    setSelected(index);
    tabs.current[index]?.focus();
  };
  const onKeyDown = (event: KeyboardEvent) => {
    const last = modes.length - 1;
    const next: Record<string, number> = {
      ArrowRight: selected === last ? 0 : selected + 1,
      ArrowLeft: selected === 0 ? last : selected - 1,
      Home: 0,
      End: last,
    };
    if (!(event.key in next)) return;
    event.preventDefault();
    choose(next[event.key]);
  };

  return (
    <>
      <NavBar />
      <main class="page-column importer-screen">
        <h1>Import a test</h1>
        <p class="importer-hint">Import Borvan papers and media locally. Nothing leaves this device.</p>
        <div role="tablist" aria-label="Import mode" class="importer-tabs" onKeyDown={onKeyDown}>
          {modes.map((mode, i) => (
            <button
              key={mode.id}
              ref={(element) => {
                tabs.current[i] = element;
              }}
              type="button"
              role="tab"
              id={`importer-tab-${mode.id}`}
              aria-selected={i === selected}
              aria-controls={i === selected ? `importer-panel-${mode.id}` : undefined}
              tabIndex={i === selected ? 0 : -1}
              onClick={() => setSelected(i)}
            >
              {mode.label}
            </button>
          ))}
        </div>
        <div
          role="tabpanel"
          id={`importer-panel-${modes[selected].id}`}
          aria-labelledby={`importer-tab-${modes[selected].id}`}
          class="importer-panel"
        >
          <Panel key={modes[selected].id} />
        </div>
      </main>
    </>
  );
}
