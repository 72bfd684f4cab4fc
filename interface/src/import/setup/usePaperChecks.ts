import { useEffect, useState } from "preact/hooks";
import type { AnswerKey, LintIssue, QuestionPaper } from "../../objective/paper";
import { callEngine } from "../../shell/engine";
import { failureText } from "../../shell/failureText";
import { useLatest } from "../../shell/useLatest";

export interface PaperChecks {
  // The paper against the page's section; null until the engine answers.
  typeIssues: LintIssue[] | null;
  // The key against the paper: warnings such as questions without an answer.
  keyIssues: LintIssue[];
  questionCount: number | null;
}

interface Answered<Value> {
  about: readonly [unknown, unknown];
  value: Value;
}

const asFinding = (failure: unknown): LintIssue[] => [{ level: "error", message: failureText(failure) }];

// The engine's answer about two documents, kept with them so that an answer
// about a paper or key since replaced is never shown beside the new one,
// not even for the frame before the next check is sent.
function useEngineCheck<Value>(first: unknown, second: unknown, check: () => Promise<Value> | null): Value | null {
  const latestCheck = useLatest(check);
  const [answered, setAnswered] = useState<Answered<Value> | null>(null);
  useEffect(() => {
    const asked = latestCheck.current();
    if (asked === null) return;
    let current = true;
    void asked.then((value) => current && setAnswered({ about: [first, second], value }));
    return () => void (current = false);
  }, [first, second, latestCheck]);
  const same = answered !== null && answered.about[0] === first && answered.about[1] === second;
  return same ? answered.value : null;
}

// The engine's checks of the loaded documents together.
export function usePaperChecks(
  paper: QuestionPaper | null,
  key: AnswerKey | null,
  type: QuestionPaper["type"],
): PaperChecks {
  const paperFacts = useEngineCheck(paper, type, () =>
    paper === null
      ? null
      : Promise.all([
          callEngine<LintIssue[]>("checkPaperType", { paper, type }),
          callEngine<number[]>("paperNumbers", { paper }),
        ]).then(
          ([typeIssues, numbers]) => ({ typeIssues, questionCount: numbers.length }),
          (failure: unknown) => ({ typeIssues: asFinding(failure), questionCount: null }),
        ),
  );
  const keyIssues = useEngineCheck(paper, key, () =>
    paper === null || key === null
      ? null
      : callEngine<LintIssue[]>("checkKeyAgainstPaper", { paper, key }).catch(asFinding),
  );
  return {
    typeIssues: paperFacts?.typeIssues ?? null,
    keyIssues: keyIssues ?? [],
    questionCount: paperFacts?.questionCount ?? null,
  };
}
