import type { PaperPart } from "../paper";
import type { OrderedQuestion } from "./questionProgress";

interface QuestionNavigatorProps {
  parts: PaperPart[];
  unit: "Passage" | "Part";
  activePart: number;
  order: OrderedQuestion[];
  answered: Set<number>;
  flagged: number[];
  currentQuestion: number;
  onShowPart: (part: number) => void;
  onGoTo: (question: OrderedQuestion) => void;
}

function questionTooltip(n: number, answered: boolean, flagged: boolean): string {
  return `Question ${n}${answered ? " — answered" : ""}${flagged ? " — flagged" : ""}`;
}

function questionLabel(n: number, answered: boolean, flagged: boolean): string {
  return `Go to question ${n}, ${answered ? "answered" : "not answered"}${flagged ? ", flagged" : ""}`;
}

// The row along the bottom of the test screen: every part and every
// question at a glance, and the way to any of them.
export function QuestionNavigator(props: QuestionNavigatorProps) {
  const { parts, unit, activePart, order, answered, flagged, currentQuestion, onShowPart, onGoTo } = props;
  const at = Math.max(0, parts.findIndex((part) => part.part === activePart));
  const unitWord = unit.toLowerCase();
  const flaggedSet = new Set(flagged);

  return (
    <nav class="question-nav" aria-label="Question navigation">
      <button
        type="button"
        class="question-nav-step"
        aria-label={`Previous ${unitWord}`}
        disabled={at === 0}
        onClick={() => onShowPart(parts[at - 1].part)}
      >
        ‹
      </button>
      <div class="question-nav-row">
        {parts.map((part) => {
          const isActive = part.part === parts[at]?.part;
          return (
            <div class={isActive ? "question-nav-part active" : "question-nav-part"} key={part.part}>
              <button type="button" class="question-nav-part-button" onClick={() => onShowPart(part.part)}>
                {unit} {part.part}
              </button>
              {order
                .filter((question) => question.part === part.part)
                .map((question) => {
                  const isAnswered = answered.has(question.n);
                  const isFlagged = flaggedSet.has(question.n);
                  const classes = ["question-nav-question"];
                  if (isAnswered) classes.push("answered");
                  if (isFlagged) classes.push("flagged");
                  return (
                    <button
                      type="button"
                      key={question.n}
                      class={classes.join(" ")}
                      title={questionTooltip(question.n, isAnswered, isFlagged)}
                      aria-label={questionLabel(question.n, isAnswered, isFlagged)}
                      aria-current={question.n === currentQuestion ? "step" : undefined}
                      onClick={() => onGoTo(question)}
                    >
                      {question.n}
                    </button>
                  );
                })}
            </div>
          );
        })}
      </div>
      <button
        type="button"
        class="question-nav-step"
        aria-label={`Next ${unitWord}`}
        disabled={at >= parts.length - 1}
        onClick={() => onShowPart(parts[at + 1].part)}
      >
        ›
      </button>
    </nav>
  );
}
