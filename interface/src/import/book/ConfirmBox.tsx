interface ConfirmBoxProps {
  label: string;
  checked: boolean;
  disabled?: boolean;
  onChange: (checked: boolean) => void;
}

// The user's own word that a section was checked against the PDF; every
// step ends with one.
export function ConfirmBox({ label, checked, disabled = false, onChange }: ConfirmBoxProps) {
  return (
    <label class="book-confirm">
      <input
        type="checkbox"
        checked={checked}
        disabled={disabled}
        onChange={(event) => onChange(event.currentTarget.checked)}
      />{" "}
      {label}
    </label>
  );
}
