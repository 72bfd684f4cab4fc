import { answerFor, type PartReadiness } from "./bookPdfReadiness";
import * as panel from "./bookPdfState";
import type { BuilderGroup, BuilderPart, BuilderSection } from "./bookPdfState";
import { BuilderGroupEditor } from "./BuilderGroupEditor";
import { ConfirmBox } from "./ConfirmBox";
import { TextAreaField } from "./FormFields";
import { RegionPicker } from "./RegionPicker";
import type { BookPdf } from "./useBookPdf";

interface BuilderPartCardProps {
  mode: BookPdf;
  section: BuilderSection;
  index: number;
  part: BuilderPart;
  readiness: PartReadiness | undefined;
}

const sectionTitles: Record<BuilderSection, string> = { listening: "Listening", reading: "Reading" };

// One Listening part or Reading passage: its pages, its passage, its groups
// and its confirmation against the PDF.
export function BuilderPartCard({ mode, section, index, part, readiness }: BuilderPartCardProps) {
  const n = index + 1;
  const title = sectionTitles[section];
  const usablePages = readiness?.usablePages ?? [];
  const edit = (change: (part: BuilderPart) => BuilderPart) =>
    mode.update(panel.editPart, section, index, change);
  const editFields = (fields: Partial<BuilderPart>) => edit((now) => ({ ...now, ...fields }));
  const editGroup = (id: string, change: Partial<BuilderGroup>) => edit((now) => panel.editGroup(now, id, change));
  const confirmLabel =
    section === "listening" ? `Confirm ${title} part ${n} against PDF` : `Confirm Reading passage ${n} against PDF`;
  return (
    <section class="book-part" aria-labelledby={`book-${section}-part-${n}`}>
      <h4 id={`book-${section}-part-${n}`}>{section === "listening" ? `Part ${n}` : `Passage ${n}`}</h4>
      <label class="importer-field">
        Source PDF pages
        <input
          placeholder="Select from assigned section pages"
          value={part.sourcePages}
          onInput={(event) => editFields({ sourcePages: event.currentTarget.value })}
        />
      </label>
      {readiness?.alert && (
        <p class="alert" role="alert">
          {readiness.alert}
        </p>
      )}
      {section === "reading" && (
        <>
          <label class="importer-field">
            Passage title
            <input
              value={part.passageTitle}
              onInput={(event) => editFields({ passageTitle: event.currentTarget.value })}
            />
          </label>
          <TextAreaField
            label="Passage text"
            name={`Reading passage ${n} text`}
            rows={6}
            value={part.passageText}
            onInput={(passageText) => editFields({ passageText })}
          />
          <RegionPicker
            region={part.passageVisual}
            pages={usablePages}
            label={`Reading passage ${n}`}
            confirmable={readiness?.visualCheckable ?? false}
            onChange={(passageVisual) => editFields({ passageVisual })}
            onPreview={mode.showRegion}
          />
        </>
      )}
      {part.groups.map((group) => (
        <BuilderGroupEditor
          key={group.id}
          group={group}
          readiness={answerFor(readiness?.groups, group.id)}
          sectionTitle={title}
          usablePages={usablePages}
          onChange={(change) => editGroup(group.id, change)}
          onRange={(edge, value) => void mode.editQuestionRange(section, index, group.id, edge, value)}
          onRemove={() => edit((now) => panel.removeGroup(now, group.id))}
          onPreview={mode.showRegion}
        />
      ))}
      <button type="button" onClick={() => edit(panel.addGroup)}>
        Add question group
      </button>
      <ConfirmBox
        label={confirmLabel}
        checked={part.confirmed}
        disabled={!(readiness?.confirmable ?? false)}
        onChange={(confirmed) => mode.update(panel.confirmPart, section, index, confirmed)}
      />
    </section>
  );
}
