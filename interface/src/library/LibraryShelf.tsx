import { capitalised, type BookGroup, type LibraryTest } from "./libraryOverview";

interface LibraryShelfProps {
  groups: BookGroup[];
  expanded: ReadonlySet<string>;
  onToggle: (key: string) => void;
  onOpen: (test: LibraryTest) => void;
}

// One section per book, each opened and closed by its own toggle.
export function LibraryShelf({ groups, expanded, onToggle, onOpen }: LibraryShelfProps) {
  return (
    <>
      {groups.map((group, index) => {
        const open = expanded.has(group.key);
        return (
          <section key={group.key} class="library-group">
            <button type="button" class="library-group-toggle" aria-expanded={open} onClick={() => onToggle(group.key)}>
              <span aria-hidden="true">{open ? "▼" : "▶"}</span>
              {/* The paint benchmark times the first group's appearance. */}
              <span class="library-group-label" {...(index === 0 && { elementtiming: "library-shown" })}>
                {group.label}
              </span>
              <span class="library-badge">{group.tests.length + " Tests"}</span>
            </button>
            {open && (
              <ul class="library-cards">
                {group.tests.map((test) => (
                  <li key={test.id} class="library-card">
                    <strong>{"Test " + test.test}</strong>
                    <span class="library-muted">{test.module}</span>
                    <span>{test.sections.map(capitalised).join(" · ")}</span>
                    <button type="button" onClick={() => onOpen(test)}>
                      Open →
                    </button>
                  </li>
                ))}
              </ul>
            )}
          </section>
        );
      })}
    </>
  );
}
