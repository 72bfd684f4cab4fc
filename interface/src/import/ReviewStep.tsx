import { WholeTestStep } from "./WholeTestStep";
import { sectionChoices } from "./testPackage";
import { StagedFileRow } from "./StagedFileRow";
import type { FileRow, SeparateFiles } from "./useSeparateFiles";

const unclassified = new Set(["shared", "ignore", "unknown"]);

function capitalised(section: string): string {
  return section.charAt(0).toUpperCase() + section.slice(1);
}

function FileRows({ mode, rows, empty }: { mode: SeparateFiles; rows: FileRow[]; empty: string }) {
  if (rows.length === 0) return <p class="importer-hint">{empty}</p>;
  return (
    <ul class="whole-test-files">
      {rows.map((file) => (
        <StagedFileRow key={file.id} mode={mode} file={file} index={mode.files.indexOf(file)} />
      ))}
    </ul>
  );
}

// One card per section with its files and how far it is, then the files
// that belong to none.
export function ReviewStep({ mode }: { mode: SeparateFiles }) {
  const statusOf = (section: string) => mode.review?.sections.find((one) => one.section === section)?.status ?? "";
  return (
    <WholeTestStep number={2} id="review" title="Review detected sections">
      <p>Check each file. Missing sections are fine; uncertain files need your choice.</p>
      <div class="whole-test-cards">
        {sectionChoices.map((section) => (
          <section key={section} class="whole-test-card" aria-labelledby={`whole-test-card-${section}`}>
            <h3 id={`whole-test-card-${section}`}>
              {capitalised(section)}{" "}
              <span class={`whole-test-status status-${statusOf(section).replace(" ", "-").toLowerCase()}`}>
                {statusOf(section)}
              </span>
            </h3>
            <FileRows
              mode={mode}
              rows={mode.files.filter((file) => file.section === section)}
              empty="No files assigned"
            />
          </section>
        ))}
      </div>
      <section class="whole-test-card" aria-labelledby="whole-test-unclassified">
        <h3 id="whole-test-unclassified">Unclassified files</h3>
        <FileRows
          mode={mode}
          rows={mode.files.filter((file) => unclassified.has(file.section))}
          empty="No unclassified files"
        />
      </section>
    </WholeTestStep>
  );
}
