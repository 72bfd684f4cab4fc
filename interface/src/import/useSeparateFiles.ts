import { useEffect, useRef, useState } from "preact/hooks";
import { failureText } from "../shell/failureText";
import { settle } from "../shell/settle";
import { invokeHost } from "../shell/host";
import { pickOf, readPick, type Pick } from "./filePick";
import { libraryChoices } from "./singleSectionOperations";
import type { TestPackage } from "./testPackage";
import * as operations from "./wholeTestOperations";
import {
  defaultDetails,
  type AddedFile,
  type Assignment,
  type Review,
  type StagedFile,
  type TestDetails,
} from "./wholeTestOperations";

export const importFailedPrefix = "Import failed; draft preserved. ";
export const rightsMissing = "Confirm that you reviewed the files and have the rights to use them.";

// A staged file as the panel keeps it: the engine's row and its identity.
export interface FileRow extends StagedFile {
  id: string;
}

const pickOperations = { add: operations.addSourceFile, discard: operations.discardStagedMedia };

// Everything the Separate files mode holds while its tab is shown. A change
// of files drops the prepared package, so it is assembled again from them;
// a change of details is written into it; every change withdraws the preview
// and the confirmations.
export function useSeparateFiles() {
  const [files, setFiles] = useState<FileRow[]>([]);
  const [details, setDetailsState] = useState<TestDetails>(defaultDetails);
  const [packageText, setPackageText] = useState("");
  const [stagedMedia, setStagedMedia] = useState<string[]>([]);
  const [warnings, setWarnings] = useState<string[]>([]);
  const [error, setError] = useState("");
  const [preview, setPreview] = useState<TestPackage | null>(null);
  const [libraryIds, setLibraryIds] = useState<string[]>([]);
  const [replaceConfirmed, setReplaceConfirmed] = useState(false);
  const [rightsConfirmed, setRightsConfirmed] = useState(false);
  const [saved, setSaved] = useState(false);
  const [busy, setBusy] = useState(false);
  const [review, setReview] = useState<Review | null>(null);
  const busyRef = useRef(false);

  const reviewReset = () => {
    setPreview(null);
    setRightsConfirmed(false);
    setSaved(false);
    setReplaceConfirmed(false);
  };

  const changeFiles = (next: FileRow[]) => {
    setFiles(next);
    setPackageText("");
    setStagedMedia([]);
    reviewReset();
  };

  const run = async (work: () => Promise<void>, failurePrefix = "") => {
    busyRef.current = true;
    setBusy(true);
    setError("");
    try {
      await work();
    } catch (failure) {
      setError(failurePrefix + failureText(failure));
    } finally {
      busyRef.current = false;
      setBusy(false);
    }
  };

  useEffect(() => {
    let current = true;
    libraryChoices().then(
      (choices) => current && setLibraryIds(choices.map((choice) => choice.id)),
      (failure: unknown) => current && setError(failureText(failure)),
    );
    return () => {
      current = false;
      // Leaving the mode abandons the media staged for it.
      void settle(operations.discardStagedMedia());
    };
  }, []);

  useEffect(() => {
    let current = true;
    operations.reviewStagedFiles(files, packageText).then(
      (answer) => current && setReview(answer),
      () => undefined,
    );
    return () => {
      current = false;
    };
  }, [files, packageText]);

  const applyPick = (pick: Pick) => {
    if (files.length === 0 && pick.details !== null) setDetailsState(pick.details);
    changeFiles([...files, ...pick.files.map((file) => ({ ...file, id: crypto.randomUUID() }))]);
  };

  const addFiles = (picked: File[]) =>
    run(async () => {
      if (picked.length === 0) return;
      applyPick(await readPick(picked, pickOperations));
    });

  // In the window the host chooses the folder and hands its files to the
  // engine itself: the web view's chooser cannot pick a folder.
  const addHostFolder = () =>
    run(async () => {
      const rows = await invokeHost("add_source_folder", {});
      if (rows !== null) applyPick(pickOf(JSON.parse(rows) as AddedFile[]));
    });

  const clearFiles = () => {
    void settle(operations.discardStagedMedia());
    setFiles([]);
    setPackageText("");
    setStagedMedia([]);
    setWarnings([]);
    setError("");
    setDetailsState(defaultDetails);
    reviewReset();
  };

  const assign = (id: string, change: { section?: Assignment; part?: number }) =>
    changeFiles(files.map((file) => (file.id === id ? { ...file, ...change, manuallyAssigned: true } : file)));

  // Typed field by field, so no busy state: the answers come in call order.
  const setDetails = (next: TestDetails) => {
    setDetailsState(next);
    reviewReset();
    if (packageText === "") return;
    operations.withTestDetails(packageText, next).then(setPackageText, (failure: unknown) => setError(failureText(failure)));
  };

  const editPackage = (text: string) => {
    setPackageText(text);
    reviewReset();
  };

  const prepareStructured = () =>
    run(async () => {
      const assembled = await operations.assembleTestPackage(files, details);
      setPackageText(assembled.package);
      setStagedMedia(assembled.stagedMedia);
      setWarnings(assembled.warnings);
      reviewReset();
    });

  // Prepares for import; a package assembled now becomes the package text.
  const prepare = async () => {
    const prepared = await operations.prepareTestImport(files, details, packageText, stagedMedia, warnings);
    if (packageText === "") {
      setPackageText(prepared.package);
      setStagedMedia(prepared.stagedMedia);
      setWarnings(prepared.warnings);
    }
    setPreview(prepared.preview);
    return prepared;
  };

  const reviewPreview = () =>
    run(async () => {
      try {
        await prepare();
      } catch (failure) {
        setPreview(null);
        throw failure;
      }
    });

  const importTest = async () => {
    if (busyRef.current || files.length === 0) return;
    if (!rightsConfirmed) {
      setError(rightsMissing);
      return;
    }
    await run(async () => {
      const prepared = await prepare();
      await operations.importTestPackage(prepared.preview, prepared.stagedMedia, replaceConfirmed);
      setSaved(true);
      setLibraryIds((ids) => (ids.includes(prepared.preview.id) ? ids : [...ids, prepared.preview.id]));
    }, importFailedPrefix);
  };

  const existing = preview !== null && libraryIds.includes(preview.id);
  const needsReview = (index: number) => review?.needsReview[index] ?? false;

  return {
    files,
    details,
    packageText,
    stagedMedia,
    warnings,
    error,
    preview,
    replaceConfirmed,
    rightsConfirmed,
    saved,
    busy,
    review,
    existing,
    needsReview,
    addFiles,
    addHostFolder,
    clearFiles,
    assign,
    setDetails,
    editPackage,
    prepareStructured,
    reviewPreview,
    importTest,
    setRightsConfirmed,
    setReplaceConfirmed,
  };
}

export type SeparateFiles = ReturnType<typeof useSeparateFiles>;
