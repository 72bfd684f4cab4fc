import type { ComponentChildren } from "preact";

// One numbered step of the Separate files mode, named by its heading.
export function WholeTestStep(props: { number: number; id: string; title: string; children: ComponentChildren }) {
  const heading = `whole-test-step-${props.id}`;
  return (
    <section class="whole-test-step" aria-labelledby={heading}>
      <h2 id={heading}>
        <span class="whole-test-step-number" aria-hidden="true">
          {props.number}
        </span>{" "}
        {props.title}
      </h2>
      {props.children}
    </section>
  );
}
