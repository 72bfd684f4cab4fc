// The engine calls of the Separate files mode. Which section a file is,
// what a file does to the package, the order of assembly, the check before
// import and the save are the engine's; the page keeps the rows and sends
// them back with each call.
import { callEngine, callEngineWithBytes } from "../shell/engine";
import type { TestPackage } from "./testPackage";

export type Assignment = "reading" | "listening" | "writing" | "speaking" | "shared" | "ignore" | "unknown";

export interface SectionClassification {
  section: Assignment;
  confidence: number;
  reason: string;
}

// One added file as the engine answered it, with the user's choices. A
// medium's bytes wait in the engine under `ref`; only text files keep text.
export interface StagedFile {
  name: string;
  section: Assignment;
  classification: SectionClassification;
  manuallyAssigned: boolean;
  kind: "media" | "text" | "json";
  text?: string;
  ref?: string;
  type?: string;
  part?: number;
}

export interface TestDetails {
  book: string;
  test: number;
  title: string;
  module: "Academic" | "General Training";
}

export const defaultDetails: TestDetails = {
  book: "My local papers",
  test: 1,
  title: "Imported test",
  module: "Academic",
};

export interface AddedFile {
  file: StagedFile;
  details?: TestDetails;
}

export type SectionStatus = "Missing" | "Needs review" | "Ready";

export interface Review {
  sections: { section: Assignment; status: SectionStatus }[];
  needsReview: boolean[];
}

export interface Prepared {
  preview: TestPackage;
  package: string;
  stagedMedia: string[];
  warnings: string[];
}

export function addSourceFile(file: File, name: string): Promise<AddedFile> {
  return callEngineWithBytes<AddedFile>("addSourceFile", { name, type: file.type }, file);
}

export async function discardStagedMedia(refs?: string[]): Promise<void> {
  await callEngine("discardStagedAssets", refs === undefined ? {} : { refs });
}

// A review needs no texts, which may be long.
export function reviewStagedFiles(files: readonly StagedFile[], pkg: string): Promise<Review> {
  const rows = files.map(({ text: _text, ...row }) => row);
  return callEngine<Review>("reviewStagedFiles", { files: rows, package: pkg });
}

export function withTestDetails(pkg: string, details: TestDetails): Promise<string> {
  return callEngine<string>("withTestDetails", { package: pkg, details });
}

export function assembleTestPackage(
  files: readonly StagedFile[],
  details: TestDetails,
): Promise<{ package: string; stagedMedia: string[]; warnings: string[] }> {
  return callEngine("assembleTestPackage", { files, details });
}

export function prepareTestImport(
  files: readonly StagedFile[],
  details: TestDetails,
  pkg: string,
  stagedMedia: readonly string[],
  warnings: readonly string[],
): Promise<Prepared> {
  return callEngine<Prepared>("prepareTestImport", { files, details, package: pkg, stagedMedia, warnings });
}

export async function importTestPackage(value: TestPackage, stagedMedia: readonly string[], replace: boolean) {
  await callEngine("importTestPackage", { value, stagedMedia, replace });
}
