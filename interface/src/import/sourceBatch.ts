// One batch of source files chosen together, applied to a copy of the
// package text: all of it takes effect or, when any file fails, none of it.
// Only the order and the routing of files are decided here; what a file
// means for the package is the engine's (singleSectionOperations.ts).
import type { BundleMedium, ExtractedText, JsonSourceOutcome, LocalMedia } from "./singleSectionOperations";
import type { SectionChoice } from "./testPackage";

// The largest file the importer reads (300 MB); anything larger is refused
// before a byte of it is read.
export const largestSourceFile = 314_572_800;

export const imageWarning =
  "Images are attached as visuals. OCR is not implemented; transcribe or paste any required text.";

const audioName = /\.(mp3|m4a|wav|webm|ogg)$/i;
const imageName = /\.(png|jpe?g|webp|gif)$/i;

export const sourceFileTypes = ".zip,.pdf,.docx,.txt,.md,.json,.png,.jpg,.jpeg,.webp,.gif,.mp3,.m4a,.wav,.webm,.ogg";

export interface BatchOperations {
  readBundle(file: File): Promise<{ package: string; media: BundleMedium[] }>;
  storeMedia(file: File): Promise<string>;
  extract(file: File): Promise<ExtractedText>;
  applyJson(pkg: string, text: string, section: SectionChoice): Promise<JsonSourceOutcome>;
}

export interface BatchStart {
  packageText: string;
  section: SectionChoice;
}

export interface BatchResult {
  packageText: string;
  // The batch's texts joined, or null when it produced none.
  extractedText: string | null;
  warnings: string[];
  media: LocalMedia[];
  // The bundle media after the batch: a list, none (null), or unchanged.
  bundleMedia: BundleMedium[] | null | "unchanged";
}

function refuseLargeFile(file: File): void {
  if (file.size > largestSourceFile) throw new Error(file.name + " is larger than 300 MB. Split it before import.");
}

// Runs the batch in the order given. A question paper chooses its section
// at once through `onSection`, which stands even if a later file fails.
export async function runSourceBatch(
  files: readonly File[],
  start: BatchStart,
  operations: BatchOperations,
  onSection: (section: SectionChoice) => void,
): Promise<BatchResult> {
  let packageText = start.packageText;
  let section = start.section;
  const texts: string[] = [];
  const warnings: string[] = [];
  const media: LocalMedia[] = [];
  let heldImage = false;
  let bundleMedia: BatchResult["bundleMedia"] = "unchanged";
  let heldZip = false;

  for (const file of files) {
    refuseLargeFile(file);
    if (/\.zip$/i.test(file.name)) {
      const read = await operations.readBundle(file);
      packageText = read.package;
      bundleMedia = read.media;
      heldZip = true;
      continue;
    }
    const kind = audioName.test(file.name) ? "audio" : imageName.test(file.name) ? "image" : null;
    if (kind !== null) {
      const ref = await operations.storeMedia(file);
      media.push({ name: file.name, ref, kind, part: media.length + 1 });
      heldImage ||= kind === "image";
      continue;
    }
    const extracted = await operations.extract(file);
    warnings.push(...extracted.warnings);
    if (!/\.json$/i.test(file.name)) {
      texts.push(extracted.text);
      continue;
    }
    const applied = await operations.applyJson(packageText, extracted.text, section);
    packageText = applied.package;
    if (applied.section !== section) {
      section = applied.section;
      onSection(section);
    }
    if (applied.kind === "package" && !heldZip) bundleMedia = null;
  }

  if (heldImage) warnings.push(imageWarning);
  return {
    packageText,
    extractedText: texts.length > 0 ? texts.join("\n\n") : null,
    warnings,
    media,
    bundleMedia,
  };
}
