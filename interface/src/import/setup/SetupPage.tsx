import { useState } from "preact/hooks";
import type { QuestionPaper } from "../../objective/paper";
import { startObjectiveSession } from "../../objective/startObjectiveSession";
import { failureText } from "../../shell/failureText";
import { slotStatus } from "./fileSlot";
import { IssuePanel } from "./IssuePanel";
import { JsonDropZone } from "./JsonDropZone";
import { PaperSummary } from "./PaperSummary";
import { readAnswersText, readQuestionsText } from "./readDocuments";
import { RecordingList } from "./RecordingList";
import { SampleLoader } from "./SampleLoader";
import { sampleFiles } from "./sampleFiles";
import { canStart, recordingsOf } from "./setupReadiness";
import { useFileSlot } from "./useFileSlot";
import { usePaperChecks } from "./usePaperChecks";
import { useRecordingStates } from "./useRecordingStates";
import "./setup.css";

interface SetupPageProps {
  type: QuestionPaper["type"];
}

const sectionNames = { listening: "Listening", reading: "Reading" } as const;

// Sits one Listening or Reading test straight from a paper file and a key
// file, without putting anything into the library. Both files are read in
// the page and checked by the engine as they arrive; only a paper that
// passes every check, with every recording loaded, can be started.
export function SetupPage({ type }: SetupPageProps) {
  const [questions, readQuestions] = useFileSlot(readQuestionsText);
  const [answers, readAnswers] = useFileSlot(readAnswersText);
  const [starting, setStarting] = useState(false);
  const paper = questions.value;
  const { typeIssues, keyIssues, questionCount } = usePaperChecks(paper, answers.value, type);
  const states = useRecordingStates(paper);
  const recordings = recordingsOf(paper);
  const section = sectionNames[type];
  const samples = sampleFiles(type);
  const ready = canStart({ paper, key: answers.value, typeIssues, states });

  const start = async () => {
    if (paper === null || answers.value === null) return;
    setStarting(true);
    try {
      location.assign(await startObjectiveSession(paper, answers.value));
    } catch (failure) {
      alert(failureText(failure));
      setStarting(false);
    }
  };

  return (
    <main class="page-column setup-page">
      <a href="/">← Back</a>
      <h1>{"Load a " + section + " test"}</h1>
      <p class="setup-muted">
        Both files are validated before the test can start. Nothing is uploaded anywhere — the files are read in your
        browser.
      </p>
      <div class="setup-zones">
        <JsonDropZone
          label="Questions file"
          hint={"e.g. samples/" + samples.questions.name}
          filename={questions.filename}
          status={slotStatus(questions)}
          onText={(text, filename) => void readQuestions(text, filename)}
        />
        <JsonDropZone
          label="Answers file"
          hint={"e.g. samples/" + samples.answers.name}
          filename={answers.filename}
          status={slotStatus(answers)}
          onText={(text, filename) => void readAnswers(text, filename)}
        />
      </div>
      {questions.filename === null && <SampleLoader type={type} onQuestions={readQuestions} onAnswers={readAnswers} />}
      <IssuePanel title="Wrong test type" issues={typeIssues ?? []} />
      <IssuePanel title="Questions file" issues={questions.issues} />
      <IssuePanel title="Answers file" issues={answers.issues} />
      <IssuePanel title="Questions vs answers" issues={keyIssues} />
      {recordings !== null && recordings.length > 0 && <RecordingList recordings={recordings} states={states} />}
      {paper !== null && <PaperSummary paper={paper} questionCount={questionCount} />}
      <div class="setup-start">
        <button type="button" class="button-primary" disabled={!ready || starting} onClick={() => void start()}>
          {starting ? "Starting…" : "Start test"}
        </button>
        <p class="setup-muted">
          {"The test opens in fullscreen and the timer starts immediately." +
            (type === "listening" ? " Audio begins straight away." : "")}
        </p>
      </div>
    </main>
  );
}
