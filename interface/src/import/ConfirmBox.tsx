import type { ComponentChildren } from "preact";

// A confirmation the user ticks before a save: its text is its name.
export function ConfirmBox(props: {
  checked: boolean;
  onChange: (checked: boolean) => void;
  class?: string;
  children: ComponentChildren;
}) {
  return (
    <label class={props.class}>
      <input type="checkbox" checked={props.checked} onChange={(event) => props.onChange(event.currentTarget.checked)} />{" "}
      {props.children}
    </label>
  );
}
