// The engine calls of the Single section mode. The rules (what a JSON file
// is, where a draft or a medium goes, what a package must pass) and the
// package's text itself are the engine's: every call that changes the
// package answers its new text.
import { readLibraryOverview } from "../library/libraryOverview";
import { callEngine, callEngineWithBytes, fetchEngineBlob } from "../shell/engine";
import type { SectionChoice, TestPackage } from "./testPackage";

// A medium stored from this mode, and the part it is meant for.
export interface LocalMedia {
  name: string;
  ref: string;
  kind: "audio" | "image";
  part: number;
}

// A medium of a bundle, waiting in the engine until the save.
export interface BundleMedium {
  ref: string;
  type: string;
  size: number;
}

export interface LibraryChoice {
  id: string;
  label: string;
}

export interface ExtractedText {
  text: string;
  warnings: string[];
}

export interface JsonSourceOutcome {
  kind: "package" | "paper" | "key";
  package: string;
  section: SectionChoice;
}

export interface Preview {
  preview: TestPackage;
  warnings: string[];
}

function mediaType(file: File): string {
  return file.type === "" ? "application/octet-stream" : file.type;
}

export function packageText(value: unknown): Promise<string> {
  return callEngine<string>("packageText", { value });
}

export async function newPackageText(): Promise<string> {
  return packageText(await callEngine("newTestPackage"));
}

export async function libraryPackageText(id: string): Promise<string> {
  return packageText(await callEngine("libraryTest", { id }));
}

// Every library test as the selector offers it, book by book.
export async function libraryChoices(): Promise<LibraryChoice[]> {
  const overview = await readLibraryOverview();
  return overview.groups.flatMap((group) =>
    group.tests.map((test) => ({ id: test.id, label: `${test.book} / Test ${test.test}` })),
  );
}

export function extractSourceText(file: File): Promise<ExtractedText> {
  return callEngineWithBytes<ExtractedText>("extractSourceText", { name: file.name, type: file.type }, file);
}

export async function storeMedia(file: File): Promise<string> {
  const stored = await callEngineWithBytes<{ ref: string }>("putAsset", { type: mediaType(file), name: file.name }, file);
  return stored.ref;
}

// A bundle's package, as text, and its media, which the engine keeps
// staged for the save.
export async function readBundle(file: File): Promise<{ package: string; media: BundleMedium[] }> {
  const read = await callEngineWithBytes<{ package: unknown; assets: BundleMedium[] }>("readBundle", {}, file);
  return { package: await packageText(read.package), media: read.assets };
}

export function applySourceJson(pkg: string, text: string, section: SectionChoice): Promise<JsonSourceOutcome> {
  return callEngine<JsonSourceOutcome>("applySourceJson", { package: pkg, text, section });
}

export function draftIntoPackage(
  pkg: string,
  text: string,
  section: SectionChoice,
): Promise<{ package: string; warning: string }> {
  return callEngine("draftIntoPackage", { package: pkg, text, section });
}

export async function attachLocalMedia(pkg: string, section: SectionChoice, media: LocalMedia[]): Promise<string> {
  const attached = await callEngine<{ package: string }>("attachLocalMedia", { package: pkg, section, media });
  return attached.package;
}

export function previewPackage(pkg: string, warnings: string[]): Promise<Preview> {
  return callEngine<Preview>("previewPackage", { package: pkg, warnings });
}

export async function saveImportedPackage(value: TestPackage, bundleMedia: BundleMedium[] | null): Promise<void> {
  await callEngine("saveImportedPackage", { value, bundleMedia: (bundleMedia ?? []).map((medium) => medium.ref) });
}

export async function discardBundleMedia(): Promise<void> {
  await callEngine("discardStagedAssets");
}

// A bundle's medium before it is stored, for the preview's images.
export function stagedMedium(ref: string): Promise<Blob> {
  return fetchEngineBlob("/api/stagedAssetBlob?ref=" + encodeURIComponent(ref));
}
