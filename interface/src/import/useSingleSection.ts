import { useEffect, useState } from "preact/hooks";
import { failureText } from "../shell/failureText";
import { settle } from "../shell/settle";
import * as operations from "./singleSectionOperations";
import type { BundleMedium, LibraryChoice, LocalMedia } from "./singleSectionOperations";
import { runSourceBatch, type BatchOperations } from "./sourceBatch";
import type { SectionChoice, TestPackage } from "./testPackage";

const batchOperations: BatchOperations = {
  readBundle: operations.readBundle,
  storeMedia: operations.storeMedia,
  extract: operations.extractSourceText,
  applyJson: operations.applySourceJson,
};

// The address of the demonstration package the application ships.
export const examplePackage = "/demo/metadata.json";

// A fresh package (null), or the id of the library test chosen.
export type TestChoice = string | null;

// Everything the Single section mode holds while its tab is shown, and what
// can be done with it. Each change of the package text withdraws the preview
// and the confirmations, so only a package validated as it stands is saved.
export function useSingleSection() {
  const [packageText, setPackageText] = useState("");
  const [ready, setReady] = useState(false);
  const [extractedText, setExtractedText] = useState("");
  const [section, setSection] = useState<SectionChoice>("reading");
  const [warnings, setWarnings] = useState<string[]>([]);
  const [error, setError] = useState("");
  const [busy, setBusy] = useState(false);
  const [preview, setPreview] = useState<TestPackage | null>(null);
  const [rightsConfirmed, setRightsConfirmed] = useState(false);
  const [saved, setSaved] = useState(false);
  const [replaceConfirmed, setReplaceConfirmed] = useState(false);
  const [library, setLibrary] = useState<LibraryChoice[]>([]);
  const [bundleMedia, setBundleMedia] = useState<BundleMedium[] | null>(null);
  const [localMedia, setLocalMedia] = useState<LocalMedia[]>([]);
  const [testChoice, setTestChoice] = useState<TestChoice>(null);

  const changePackage = (text: string) => {
    setPackageText(text);
    setPreview(null);
    setRightsConfirmed(false);
    setSaved(false);
    setReplaceConfirmed(false);
  };

  // The bundle's media wait in the engine; dropping them here drops them there.
  const dropBundleMedia = () => {
    setBundleMedia(null);
    void settle(operations.discardBundleMedia());
  };

  const run = async (work: () => Promise<void>, onFailure?: () => void) => {
    setBusy(true);
    setError("");
    try {
      await work();
    } catch (failure) {
      onFailure?.();
      setError(failureText(failure));
    } finally {
      setBusy(false);
    }
  };

  useEffect(() => {
    let current = true;
    (async () => {
      const choices = await operations.libraryChoices();
      const text = await operations.newPackageText();
      if (!current) return;
      setLibrary(choices);
      setPackageText((now) => (now === "" ? text : now));
      setReady(true);
    })().catch((failure: unknown) => {
      if (current) setError(failureText(failure));
    });
    return () => {
      current = false;
      // Leaving the mode abandons a bundle that was never saved.
      void settle(operations.discardBundleMedia());
    };
  }, []);

  const chooseTest = (choice: TestChoice) =>
    run(async () => {
      setTestChoice(choice);
      changePackage(choice === null ? await operations.newPackageText() : await operations.libraryPackageText(choice));
      dropBundleMedia();
    });

  const addFiles = (files: File[]) =>
    run(async () => {
      const result = await runSourceBatch(files, { packageText, section }, batchOperations, setSection);
      changePackage(result.packageText);
      if (result.extractedText !== null) setExtractedText(result.extractedText);
      setLocalMedia((media) => [...media, ...result.media]);
      setWarnings(result.warnings);
      if (result.bundleMedia === null) dropBundleMedia();
      else if (result.bundleMedia !== "unchanged") setBundleMedia(result.bundleMedia);
    });

  const loadExample = () =>
    run(async () => {
      const response = await fetch(examplePackage);
      if (!response.ok) throw new Error("File could not be loaded.");
      const applied = await operations.applySourceJson(packageText, await response.text(), section);
      changePackage(applied.package);
      dropBundleMedia();
    });

  const draft = () =>
    run(async () => {
      const drafted = await operations.draftIntoPackage(packageText, extractedText, section);
      changePackage(drafted.package);
      setWarnings((shown) => [...shown, drafted.warning]);
    });

  const attachMedia = () =>
    run(async () => changePackage(await operations.attachLocalMedia(packageText, section, localMedia)));

  const setMediaPart = (index: number, part: number) =>
    setLocalMedia((media) => media.map((medium, i) => (i === index ? { ...medium, part } : medium)));

  const validate = () =>
    run(
      async () => {
        const checked = await operations.previewPackage(packageText, warnings);
        setPreview(checked.preview);
        setWarnings(checked.warnings);
      },
      () => setPreview(null),
    );

  const save = () =>
    run(async () => {
      if (preview === null) return;
      await operations.saveImportedPackage(preview, bundleMedia);
      setSaved(true);
      // Stored now: a later save of this package needs them staged no more.
      setBundleMedia(null);
      setLibrary(await operations.libraryChoices());
    });

  const existing = preview !== null && library.some((choice) => choice.id === preview.id);

  return {
    packageText,
    ready,
    extractedText,
    section,
    warnings,
    error,
    busy,
    preview,
    rightsConfirmed,
    saved,
    replaceConfirmed,
    library,
    bundleMedia,
    localMedia,
    testChoice,
    existing,
    editPackage: changePackage,
    setExtractedText,
    setSection,
    setRightsConfirmed,
    setReplaceConfirmed,
    chooseTest,
    addFiles,
    loadExample,
    draft,
    attachMedia,
    setMediaPart,
    validate,
    save,
  };
}

export type SingleSection = ReturnType<typeof useSingleSection>;
