import { useContext } from "preact/hooks";
import { examActions } from "../examStore";
import { ExamSessionContext } from "../test/context";
import { settle } from "../../shell/settle";
import "./groups.css";

// Marks a question to come back to; the navigator shows the marks.
export function FlagToggle({ n }: { n: number }) {
  const flagged = useContext(ExamSessionContext)?.flagged.includes(n) ?? false;
  const remove = `Remove flag from question ${n}`;
  return (
    <button
      type="button"
      class={flagged ? "flag-toggle flagged" : "flag-toggle"}
      aria-pressed={flagged}
      aria-label={flagged ? remove : `Flag question ${n}`}
      title={flagged ? remove : `Flag question ${n} to review later`}
      onClick={() => settle(examActions.toggleFlag(n))}
    >
      <svg viewBox="0 0 16 16" aria-hidden="true" class="flag-icon">
        <path d="M3.5 15V1.5M3.5 2h9l-2.2 3.5L12.5 9h-9" />
      </svg>
    </button>
  );
}
