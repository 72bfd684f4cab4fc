import { answerFor } from "./bookPdfReadiness";
import type { BuilderSection } from "./bookPdfState";
import { BuilderPartCard } from "./BuilderPartCard";
import type { BookPdf } from "./useBookPdf";

const titles: Record<BuilderSection, string> = { listening: "Listening", reading: "Reading" };

// The builder of one section: its four parts or three passages.
export function QuestionBuilder({ mode, section }: { mode: BookPdf; section: BuilderSection }) {
  const parts = mode.state[section];
  return (
    <section class="book-builder" aria-labelledby={`book-builder-${section}`}>
      <h3 id={`book-builder-${section}`}>{titles[section]}</h3>
      {parts.map((part, index) => (
        <BuilderPartCard
          key={part.id}
          mode={mode}
          section={section}
          index={index}
          part={part}
          readiness={answerFor(mode.readiness?.[section].parts, part.id)}
        />
      ))}
    </section>
  );
}
