import * as panel from "./bookPdfState";
import { ConfirmBox } from "./ConfirmBox";
import { TextAreaField } from "./FormFields";
import { RegionPicker } from "./RegionPicker";
import type { BookPdf } from "./useBookPdf";

// The two Writing prompts and, between them, the Task 1 chart kept as a
// crop of its page.
export function WritingCard({ mode }: { mode: BookPdf }) {
  const { writing } = mode.state;
  const prompt = (task: "task1" | "task2", label: string, name: string) => (
    <TextAreaField
      label={label}
      name={name}
      rows={4}
      value={writing[task]}
      onInput={(text) => mode.update(panel.editWriting, { [task]: text })}
    />
  );
  return (
    <section class="book-card" aria-labelledby="book-writing">
      <h3 id="book-writing">Writing</h3>
      {prompt("task1", "Task 1 prompt", "Writing Task 1 prompt")}
      <RegionPicker
        region={writing.visual}
        pages={mode.assigned("writing")}
        label="Writing Task 1 chart"
        confirmable={mode.readiness?.writing.visualCheckable ?? false}
        onChange={(visual) => mode.update(panel.editWriting, { visual })}
        onPreview={mode.showRegion}
      />
      {prompt("task2", "Task 2 prompt", "Writing Task 2 prompt")}
      <ConfirmBox
        label="Confirm Writing against the PDF"
        checked={writing.confirmed}
        onChange={(confirmed) => mode.update(panel.confirmWriting, confirmed)}
      />
    </section>
  );
}
