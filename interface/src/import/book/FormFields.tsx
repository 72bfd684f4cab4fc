// The two kinds of field the panel repeats most: a text area under its
// label, and a selector of fixed choices.

interface TextAreaFieldProps {
  label: string;
  // The accessible name where the Part gives one beside the visible label.
  name?: string;
  value: string;
  rows: number;
  onInput: (text: string) => void;
}

export function TextAreaField({ label, name, value, rows, onInput }: TextAreaFieldProps) {
  return (
    <label class="importer-field">
      {label}
      <textarea
        class="importer-text"
        aria-label={name}
        rows={rows}
        value={value}
        onInput={(event) => onInput(event.currentTarget.value)}
      />
    </label>
  );
}

interface ChoiceFieldProps<T extends string> {
  label: string;
  name?: string;
  value: T;
  choices: readonly { value: T; label: string }[];
  onChange: (value: T) => void;
}

export function ChoiceField<T extends string>({ label, name, value, choices, onChange }: ChoiceFieldProps<T>) {
  return (
    <label class="importer-field">
      {label}
      <select aria-label={name} value={value} onChange={(event) => onChange(event.currentTarget.value as T)}>
        {choices.map((choice) => (
          <option key={choice.value} value={choice.value}>
            {choice.label}
          </option>
        ))}
      </select>
    </label>
  );
}
