import { AnswerKeyBuilder } from "./book/AnswerKeyBuilder";
import { ListeningAudio } from "./book/ListeningAudio";
import { PageRoles } from "./book/PageRoles";
import { PdfChoice } from "./book/PdfChoice";
import { QuestionBuilderStep } from "./book/QuestionBuilderStep";
import { TestDetails } from "./book/TestDetails";
import { BookPreviewAndSave } from "./book/BookPreviewAndSave";
import { useBookPdf } from "./book/useBookPdf";
import { WritingAndSpeaking } from "./book/WritingAndSpeaking";
import "./book/book.css";

// A whole test built from one book PDF, page by page: steps 3 to 8 show
// only while the page ranges stand confirmed.
export function BookPdfImport() {
  const mode = useBookPdf();
  const { document, rangesConfirmed } = mode.state;
  return (
    <div class="book-pdf">
      <p>Work page by page. Extracted text is only a suggestion; nothing is saved until every section is ready.</p>
      <PdfChoice mode={mode} />
      {document !== null && <PageRoles mode={mode} />}
      {document !== null && rangesConfirmed && (
        <>
          <TestDetails mode={mode} />
          <QuestionBuilderStep mode={mode} />
          <AnswerKeyBuilder mode={mode} />
          <ListeningAudio mode={mode} />
          <WritingAndSpeaking mode={mode} />
          <BookPreviewAndSave mode={mode} />
        </>
      )}
      {mode.busy && <p role="status">Processing locally…</p>}
      {mode.error !== "" && (
        <p class="alert" role="alert">
          {mode.error}
        </p>
      )}
    </div>
  );
}
