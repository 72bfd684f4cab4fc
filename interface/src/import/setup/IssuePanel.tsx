import type { LintIssue } from "../../objective/paper";

interface IssuePanelProps {
  title: string;
  issues: readonly LintIssue[];
}

function FindingList({ heading, issues, tone }: { heading: string; issues: readonly LintIssue[]; tone: string }) {
  if (issues.length === 0) return null;
  return (
    <div class={"issue-group " + tone}>
      <h3>{`${heading} (${issues.length})`}</h3>
      <ul>
        {issues.map((issue, index) => (
          <li key={index}>
            <span aria-hidden="true">•</span> {issue.message}
          </li>
        ))}
      </ul>
    </div>
  );
}

// The findings about one file, errors first: nothing at all when there are none.
export function IssuePanel({ title, issues }: IssuePanelProps) {
  if (issues.length === 0) return null;
  return (
    <section class="issue-panel">
      <h2>{title}</h2>
      <FindingList heading="Must fix" tone="issue-errors" issues={issues.filter((issue) => issue.level === "error")} />
      <FindingList
        heading="Worth checking"
        tone="issue-warnings"
        issues={issues.filter((issue) => issue.level === "warning")}
      />
    </section>
  );
}
