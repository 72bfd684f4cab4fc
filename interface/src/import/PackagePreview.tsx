import { ImageViewer } from "../objective/groups/ImageViewer";
import { QuestionGroupView } from "../objective/groups/QuestionGroupView";
import type { PaperPart } from "../objective/paper";
import { StagedFilesContext } from "../store/mediaAddress";
import type { ObjectiveSection, TestPackage } from "./testPackage";

interface PackagePreviewProps {
  value: TestPackage;
  // Media not stored yet, by the reference the package uses; the image
  // viewer looks here before the local database.
  staged?: ReadonlyMap<string, Blob>;
}

function PartPreview({ part }: { part: PaperPart }) {
  return (
    <section class="preview-part">
      <h5>{`Part ${part.part} — ${part.passage?.title ?? ""}`}</h5>
      {part.passage?.paragraphs.map((paragraph, i) => (
        <p key={i}>{paragraph.label === undefined ? paragraph.text : `${paragraph.label} ${paragraph.text}`}</p>
      ))}
      {part.groups.map((group, i) => (
        <QuestionGroupView key={i} group={group} />
      ))}
    </section>
  );
}

function ObjectivePreview({ name, section }: { name: string; section: ObjectiveSection }) {
  return (
    <section class="preview-section">
      <h4>{name.toUpperCase()}</h4>
      {section.paper.parts.map((part) => (
        <PartPreview key={part.part} part={part} />
      ))}
    </section>
  );
}

// A validated package as it will be stored, read-only: the questions are
// drawn by the test screen's own renderers, but nothing can be answered
// (an answer here would reach a test running elsewhere).
const nothingStaged: ReadonlyMap<string, Blob> = new Map();

export function PackagePreview({ value, staged = nothingStaged }: PackagePreviewProps) {
  const { reading, listening, writing, speaking } = value.sections;
  return (
    <StagedFilesContext.Provider value={staged}>
      <article class="package-preview">
        <h3>{`${value.book} / Test ${value.test}`}</h3>
        <fieldset class="preview-questions" disabled>
          {reading !== undefined && <ObjectivePreview name="reading" section={reading} />}
          {listening !== undefined && <ObjectivePreview name="listening" section={listening} />}
        </fieldset>
        {writing?.tasks.map((task, i) => (
          <section key={i} class="preview-section">
            <h4>{`Writing Task ${i + 1}`}</h4>
            <p class="preview-lines">{task.prompt}</p>
            {task.image !== undefined && <ImageViewer reference={task.image} alt="Writing task image" />}
          </section>
        ))}
        {speaking !== undefined && (
          <section class="preview-section">
            <h4>Speaking</h4>
            <p class="preview-lines">{speaking.part1.join("\n")}</p>
            <p class="preview-lines">{speaking.cueCard}</p>
            <p class="preview-lines">{speaking.part3.join("\n")}</p>
          </section>
        )}
      </article>
    </StagedFilesContext.Provider>
  );
}
