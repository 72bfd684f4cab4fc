import type { GroupReadiness } from "./bookPdfReadiness";
import { editQuestion, type BuilderGroup, type GroupType, type PageRegion } from "./bookPdfState";
import { BuilderQuestionRow } from "./BuilderQuestionRow";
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
        <label class="importer-field">
          Type
          <select value={group.type} onChange={(event) => onChange({ type: event.currentTarget.value as GroupType })}>
            {groupTypes.map((type) => (
              <option key={type.value} value={type.value}>
                {type.label}
              </option>
            ))}
          </select>
        </label>
        {group.type === "gap" && (
          <label class="importer-field">
            Completion type
            <select value={group.questionType} onChange={(event) => onChange({ questionType: event.currentTarget.value })}>
              {completionKinds.map((kind) => (
                <option key={kind.value} value={kind.value}>
                  {kind.label}
                </option>
              ))}
            </select>
          </label>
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
      <label class="importer-field">
        Instructions
        <textarea
          class="importer-text"
          rows={2}
          value={group.instructions}
          onInput={(event) => onChange({ instructions: event.currentTarget.value })}
        />
      </label>
      <label class="importer-field">
        Intro / original text with optional {"{{number}}"} blanks
        <textarea
          class="importer-text"
          rows={3}
          value={group.intro}
          onInput={(event) => onChange({ intro: event.currentTarget.value })}
        />
      </label>
      {sharedOptions !== undefined && (
        <label class="importer-field">
          {sharedOptions}
          <textarea
            class="importer-text"
            rows={4}
            value={group.options}
            onInput={(event) => onChange({ options: event.currentTarget.value })}
          />
        </label>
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
