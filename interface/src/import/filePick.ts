// One pick of files (chosen, dropped or a whole folder), added to the
// engine together: every file is sent at once and the pick takes effect
// only when all of them were read. When any fails, the media the others
// staged are dropped again, so a failed pick stages nothing.
import { largestSourceFile } from "./sourceBatch";
import type { AddedFile, StagedFile, TestDetails } from "./wholeTestOperations";

export const wholeTestFileTypes = ".pdf,.docx,.txt,.md,.json,.png,.jpg,.jpeg,.webp,.gif,.mp3,.m4a,.wav,.webm,.ogg";

export interface PickOperations {
  add(file: File, name: string): Promise<AddedFile>;
  discard(refs: string[]): Promise<void>;
}

export interface Pick {
  files: StagedFile[];
  // The details of the first complete package file of the pick, if any.
  details: TestDetails | null;
}

// A folder pick names each file by its path inside the folder.
export function pickedName(file: File): string {
  return file.webkitRelativePath !== "" ? file.webkitRelativePath : file.name;
}

export async function readPick(files: readonly File[], operations: PickOperations): Promise<Pick> {
  // Refused before any file is read: the file never reaches the engine.
  for (const file of files)
    if (file.size > largestSourceFile) throw new Error(pickedName(file) + " exceeds 300 MB.");
  const outcomes = await Promise.allSettled(files.map((file) => operations.add(file, pickedName(file))));
  const failed = outcomes.find((outcome) => outcome.status === "rejected");
  const added = outcomes.flatMap((outcome) => (outcome.status === "fulfilled" ? [outcome.value] : []));
  if (failed !== undefined) {
    const staged = added.flatMap((one) => (one.file.ref === undefined ? [] : [one.file.ref]));
    if (staged.length > 0) await operations.discard(staged).catch(() => undefined);
    throw (failed as PromiseRejectedResult).reason;
  }
  return pickOf(added);
}

// A pick from the files as the engine added them, in the pick's order.
export function pickOf(added: readonly AddedFile[]): Pick {
  const shared = added.find((one) => one.file.classification.section === "shared");
  return { files: added.map((one) => one.file), details: shared?.details ?? null };
}
