import type { GroupReadiness } from "./bookPdfReadiness";
import { editQuestion, type BuilderGroup, type GroupType, type PageRegion } from "./bookPdfState";
import { BuilderQuestionRow } from "./BuilderQuestionRow";
import { ChoiceField, TextAreaField } from "./FormFields";
import { completionKinds, groupTypes } from "./groupChoices";
import { QuestionRangeField } from "./QuestionRangeField";
import { RegionPicker } from "./RegionPicker";

interface BuilderGroupEditorProps {
  group: BuilderGroup;
  // What the engine found of it, once it has answered.
  readiness: GroupReadiness | undefined;
  sectionTitle: string;
  usablePages: readonly number[];
  onChange: (change: Partial<BuilderGroup>) => void;
  onRange: (edge: "first" | "last", value: number) => void;
  onRemove: () => void;
  onPreview: (region: PageRegion) => void;
}

const sharedOptionsLabel: Partial<Record<GroupType, string>> = {
  matching: "Shared options, one per line as key|text",
  "mcq-multi": "Shared options, one per line in A–E order",
};

// One question group as the user builds it from the page.
export function BuilderGroupEditor(props: BuilderGroupEditorProps) {
  const { group, readiness, sectionTitle, onChange } = props;
  const sharedOptions = sharedOptionsLabel[group.type];
  return (
    <div class="book-group" role="group" aria-label="Question group">
      <div class="book-group-heading">
        <h5>Question group</h5>
        <button type="button" onClick={props.onRemove}>
          Remove group
        </button>
      </div>
      <div class="book-group-fields">
        <ChoiceField label="Type" value={group.type} choices={groupTypes} onChange={(type) => onChange({ type })} />
        {group.type === "gap" && (
          <ChoiceField
            label="Completion type"
            value={group.questionType}
            choices={completionKinds}
            onChange={(questionType) => onChange({ questionType })}
          />
        )}
        <QuestionRangeField
          label="First question"
          value={readiness?.first ?? null}
          onCommit={(value) => props.onRange("first", value)}
        />
        <QuestionRangeField
          label="Last question"
          value={readiness?.last ?? null}
          onCommit={(value) => props.onRange("last", value)}
        />
      </div>
      <TextAreaField
        label="Instructions"
        rows={2}
        value={group.instructions}
        onInput={(instructions) => onChange({ instructions })}
      />
      <TextAreaField
        label="Intro / original text with optional {{number}} blanks"
        rows={3}
        value={group.intro}
        onInput={(intro) => onChange({ intro })}
      />
      {sharedOptions !== undefined && (
        <TextAreaField
          label={sharedOptions}
          rows={4}
          value={group.options}
          onInput={(options) => onChange({ options })}
        />
      )}
      {group.type === "mcq-multi" && (
        <div class="book-group-fields">
          <label class="importer-field">
            Question prompt
            <input value={group.prompt} onInput={(event) => onChange({ prompt: event.currentTarget.value })} />
          </label>
          <label class="importer-field">
            Letters to choose
            <input
              type="number"
              min={2}
              max={5}
              value={String(group.pick)}
              onInput={(event) => onChange({ pick: Number(event.currentTarget.value) })}
            />
          </label>
        </div>
      )}
      {group.questions.map((question) => (
        <BuilderQuestionRow
          key={question.n}
          question={question}
          type={group.type}
          sectionTitle={sectionTitle}
          onChange={(change) => onChange({ questions: editQuestion(group, question.n, change).questions })}
        />
      ))}
      <RegionPicker
        region={group.visual}
        pages={props.usablePages}
        label={`${sectionTitle} question group`}
        confirmable={readiness?.visualCheckable ?? false}
        onChange={(visual) => onChange({ visual })}
        onPreview={props.onPreview}
      />
    </div>
  );
}
