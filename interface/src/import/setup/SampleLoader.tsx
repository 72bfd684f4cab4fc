import { useState } from "preact/hooks";
import { DownloadLink } from "../../shell/DownloadLink";
import type { QuestionPaper } from "../../objective/paper";
import { sampleFiles } from "./sampleFiles";

interface SampleLoaderProps {
  type: QuestionPaper["type"];
  onQuestions: (text: string, filename: string) => Promise<void>;
  onAnswers: (text: string, filename: string) => Promise<void>;
}

const introduction = {
  reading: "Load the bundled demo — a complete 12-question Reading test that uses every supported question type.",
  listening:
    "Load the bundled Listening template. It shows the file structure, but you’ll need to point its “audio” entries at your own recordings before it will start.",
};

async function fetchText(href: string): Promise<string> {
  const response = await fetch(href).catch(() => null);
  if (response === null || !response.ok) throw new Error("the sample files could not be fetched");
  return response.text();
}

// The bundled sample pair of the page's section, to load or to save and
// edit, and where the other samples and the format guide are.
export function SampleLoader({ type, onQuestions, onAnswers }: SampleLoaderProps) {
  const [loading, setLoading] = useState(false);
  const [failure, setFailure] = useState("");
  const files = sampleFiles(type);

  const load = async () => {
    setLoading(true);
    setFailure("");
    try {
      const [questions, answers] = await Promise.all([fetchText(files.questions.href), fetchText(files.answers.href)]);
      await Promise.all([onQuestions(questions, files.questions.name), onAnswers(answers, files.answers.name)]);
    } catch (error) {
      setFailure(error instanceof Error ? error.message : String(error));
      setLoading(false);
    }
  };

  return (
    <section class="sample-loader" aria-labelledby="sample-loader-heading">
      <h2 id="sample-loader-heading">No test file yet?</h2>
      <p>{introduction[type]}</p>
      <div class="sample-loader-actions">
        <button type="button" class="button-primary" disabled={loading} onClick={() => void load()}>
          {loading ? "Loading…" : "Load demo test"}
        </button>
        <span class="setup-muted">or download to edit:</span>
        <DownloadLink href={files.questions.href} filename={files.questions.name} class="link-button" content="Questions ↓" />
        <DownloadLink href={files.answers.href} filename={files.answers.name} class="link-button" content="Answers ↓" />
      </div>
      {failure !== "" && <p class="alert" role="alert">{"Could not load the demo test — " + failure + "."}</p>}
      <p class="sample-loader-links">
        <a href="/samples/index.html" target="_blank" rel="noopener">
          Browse all samples
        </a>
        <a href="/samples/file-format.html" target="_blank" rel="noopener">
          Read the file format guide
        </a>
      </p>
    </section>
  );
}
