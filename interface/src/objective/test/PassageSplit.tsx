import type { ComponentChildren } from "preact";
import { useEffect, useRef, useState } from "preact/hooks";
import { useLatest } from "../../shell/useLatest";
import { splitKeyStep } from "./splitRatio";

interface PassageSplitProps {
  ratio: number;
  onRatio: (ratio: number) => void;
  passage: ComponentChildren;
  questions: ComponentChildren;
  // Focus inside the questions pane, for the current-question tracking.
  onQuestionsFocus: (event: FocusEvent) => void;
}

// The reading passage beside its questions, each pane scrolling by itself,
// with a separator the candidate drags or moves with the arrow keys.
export function PassageSplit({ ratio, onRatio, passage, questions, onQuestionsFocus }: PassageSplitProps) {
  const area = useRef<HTMLDivElement>(null);
  const [dragging, setDragging] = useState(false);
  const onRatioNow = useLatest(onRatio);

  useEffect(() => {
    if (!dragging) return;
    const root = document.documentElement;
    // A drag must not select the passage's text on its way, and the cursor
    // keeps saying what the drag does even off the separator.
    root.classList.add("split-dragging");
    const onMove = (event: MouseEvent) => {
      const box = area.current?.getBoundingClientRect();
      if (box === undefined || box.width <= 0) return;
      onRatioNow.current((event.clientX - box.left) / box.width);
    };
    const onUp = () => setDragging(false);
    window.addEventListener("mousemove", onMove);
    window.addEventListener("mouseup", onUp);
    window.addEventListener("blur", onUp);
    return () => {
      root.classList.remove("split-dragging");
      window.removeEventListener("mousemove", onMove);
      window.removeEventListener("mouseup", onUp);
      window.removeEventListener("blur", onUp);
    };
  }, [dragging, onRatioNow]);

  const onKeyDown = (event: KeyboardEvent) => {
    const step = event.key === "ArrowLeft" ? -splitKeyStep : event.key === "ArrowRight" ? splitKeyStep : 0;
    if (step === 0) return;
    event.preventDefault();
    onRatio(ratio + step);
  };

  const onMouseDown = (event: MouseEvent) => {
    if (event.button !== 0) return;
    event.preventDefault();
    (event.currentTarget as HTMLElement).focus();
    setDragging(true);
  };

  return (
    <div class="test-split" ref={area}>
      {/* Focusable, so that a keyboard alone can scroll a passage that holds
          nothing else to focus. */}
      <div class="test-pane passage-pane" role="region" aria-label="Passage" tabIndex={0} style={{ width: `${ratio * 100}%` }}>
        {passage}
      </div>
      <div
        class={dragging ? "split-separator dragging" : "split-separator"}
        role="separator"
        aria-orientation="vertical"
        aria-label="Resize passage and questions"
        aria-valuemin={20}
        aria-valuemax={80}
        aria-valuenow={Math.round(ratio * 100)}
        tabIndex={0}
        onKeyDown={onKeyDown}
        onMouseDown={onMouseDown}
      />
      <div class="test-pane questions-pane" onFocusIn={onQuestionsFocus}>
        {questions}
      </div>
    </div>
  );
}
