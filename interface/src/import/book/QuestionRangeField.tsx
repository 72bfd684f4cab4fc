import { useState } from "preact/hooks";

interface QuestionRangeFieldProps {
  label: string;
  value: number | null;
  onCommit: (value: number) => void;
}

// "First question" or "Last question". The number typed is held here until
// it is committed (Enter, a step, leaving the field): applied at each
// keystroke, the "1" of "12" would already replace the group's questions.
// While the field has focus it keeps what it showed, so a number the
// engine answers for an earlier edit cannot replace the text being typed
// (and, set under a selection, land beside it). Once committed the field
// shows the group's own number again, so an edit the engine ignores does
// not linger.
export function QuestionRangeField({ label, value, onCommit }: QuestionRangeFieldProps) {
  const [typed, setTyped] = useState<string | null>(null);
  return (
    <label class="importer-field book-range-field">
      {label}
      <input
        type="number"
        min={1}
        max={40}
        value={typed ?? (value === null ? "" : String(value))}
        onFocus={(event) => setTyped(event.currentTarget.value)}
        onInput={(event) => setTyped(event.currentTarget.value)}
        onBlur={() => setTyped(null)}
        onChange={(event) => {
          const text = event.currentTarget.value.trim();
          setTyped(null);
          if (text !== "") onCommit(Number(text));
        }}
      />
    </label>
  );
}
