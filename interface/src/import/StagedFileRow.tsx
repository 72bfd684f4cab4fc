import type { Assignment } from "./wholeTestOperations";
import type { FileRow, SeparateFiles } from "./useSeparateFiles";

const assignments: readonly Assignment[] = ["reading", "listening", "writing", "speaking", "shared", "ignore"];
const parts = [1, 2, 3, 4];

// What the row says of its assignment: the user's, or the guess with how
// sure it is and why.
function assignmentNote(file: FileRow): string {
  if (file.manuallyAssigned) return "Manually assigned";
  return `${Math.round(file.classification.confidence * 100)}% · ${file.classification.reason}`;
}

export function StagedFileRow({ mode, file, index }: { mode: SeparateFiles; file: FileRow; index: number }) {
  const waiting = !file.manuallyAssigned && mode.needsReview(index);
  return (
    <li class="whole-test-file">
      <span class="whole-test-file-name">{file.name}</span>
      <label>
        Section{" "}
        <select
          value={file.section}
          onChange={(event) => mode.assign(file.id, { section: event.currentTarget.value as Assignment })}
        >
          <option value="unknown" disabled>
            Needs review
          </option>
          {assignments.map((assignment) => (
            <option key={assignment} value={assignment}>
              {assignment}
            </option>
          ))}
        </select>
      </label>
      {file.kind === "media" && (
        <label>
          Part / Task{" "}
          <select
            value={String(file.part ?? 1)}
            onChange={(event) => mode.assign(file.id, { part: Number(event.currentTarget.value) })}
          >
            {parts.map((part) => (
              <option key={part} value={String(part)}>
                {part}
              </option>
            ))}
          </select>
        </label>
      )}
      <small class={waiting ? "whole-test-note needs-review" : "whole-test-note"}>
        {waiting && <span aria-hidden="true">⚠ </span>}
        {assignmentNote(file)}
      </small>
    </li>
  );
}
