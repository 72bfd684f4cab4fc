// @vitest-environment happy-dom
import { render } from "preact";
import { act } from "preact/test-utils";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { BookPdfImport } from "./BookPdfImport";

// The engine's side of the panel, as the test sets it: a book of 12 pages
// whose readiness is always the same, and the calls the panel made.
const engine = vi.hoisted(() => ({
  calls: [] as string[],
  openFailure: null as Error | null,
  saveFailure: null as Error | null,
  rangeFailure: null as Error | null,
  opened: 0,
}));

function failure(message: string): Error {
  const made = new Error(message);
  made.name = "Error";
  return made;
}

vi.mock("./book/bookPdfOperations", () => ({
  openBookPdf: (file: File) => {
    engine.calls.push("open " + file.name);
    if (engine.openFailure !== null) return Promise.reject(engine.openFailure);
    engine.opened++;
    return Promise.resolve({ document: engine.opened, pageCount: 12, name: file.name });
  },
  newPackageIdentity: () => Promise.resolve({ id: `p-${engine.opened}`, createdAt: 1000 }),
  closeBookPdf: (document: number) => {
    engine.calls.push("close " + document);
    return Promise.resolve();
  },
  renderPdfPage: () => Promise.resolve(new Blob(["png"])),
  assignPageRanges: () => (engine.rangeFailure !== null ? Promise.reject(engine.rangeFailure) : Promise.resolve({})),
  extractPdfPageText: (_document: number, pages: number[], role: string) => {
    engine.calls.push(`extract ${role} ${pages.join(",")}`);
    return Promise.resolve({ text: "PDF page 2\nPART 1", numberCandidates: [{ n: 1, page: 2, line: "Name" }], layoutHints: [] });
  },
  placeAudioFiles: () => Promise.resolve([]),
  editQuestionRange: () => Promise.resolve([]),
  bookPdfReadiness: (state: { rangesConfirmed: boolean; rightsConfirmed: boolean }) => {
    const section = { ready: false, questions: 0, parts: [] };
    return Promise.resolve({
      assigned: { listening: [2, 3], reading: [], writing: [], speaking: [], transcript: [], answers: [], ignore: [] },
      heading: "Book — Test 1",
      listening: section,
      reading: section,
      writing: { ready: false, pages: [], visualCheckable: false },
      speaking: { ready: false },
      answers: { ready: false, listening: 0, reading: 0 },
      cards: [{ title: "Listening", status: "Ready", detail: "4 parts" }],
      canSave: state.rangesConfirmed && state.rightsConfirmed,
    });
  },
  saveBookPdfTest: () => {
    engine.calls.push("save");
    return engine.saveFailure !== null ? Promise.reject(engine.saveFailure) : Promise.resolve({ id: "p", title: "t" });
  },
}));

let root: HTMLElement;
async function settle(): Promise<void> {
  for (let turn = 0; turn < 6; turn++) await act(() => new Promise((resolve) => setTimeout(resolve, 0)));
}
const button = (name: string) => [...root.querySelectorAll("button")].find((each) => each.textContent === name)!;
const alertText = () => [...root.querySelectorAll('[role="alert"]')].map((each) => each.textContent);
const stepHeadings = () => [...root.querySelectorAll("h2")].map((each) => each.textContent);
const field = (name: string) => root.querySelector<HTMLInputElement>(`input[name="${name}"]`)!;
const labelled = (label: string) => root.querySelector<HTMLInputElement>(`[aria-label="${label}"]`)!;

async function choose(name: string): Promise<void> {
  const input = labelled("Book PDF");
  Object.defineProperty(input, "files", { value: [new File(["%PDF"], name, { type: "application/pdf" })], configurable: true });
  await act(() => {
    input.dispatchEvent(new Event("change", { bubbles: true }));
  });
  await settle();
}

async function type(input: HTMLInputElement, text: string): Promise<void> {
  await act(() => {
    input.value = text;
    input.dispatchEvent(new Event("input", { bubbles: true }));
  });
  await settle();
}

async function click(element: HTMLElement): Promise<void> {
  await act(() => element.click());
  await settle();
}

beforeEach(() => {
  engine.calls = [];
  engine.openFailure = null;
  engine.saveFailure = null;
  engine.rangeFailure = null;
  engine.opened = 0;
  root = document.createElement("div");
  document.body.append(root);
});

afterEach(async () => {
  await act(() => render(null, root));
  root.remove();
});

describe("BookPdfImport", () => {
  it("shows the later steps only while the ranges stand confirmed", async () => {
    render(<BookPdfImport />, root);
    expect(stepHeadings()).toEqual(["1 · Choose a book PDF"]);
    await choose("book.pdf");
    expect(root.textContent).toContain("book.pdf · 12 pages");
    expect(stepHeadings()).toEqual(["1 · Choose a book PDF", "2 · Assign PDF pages"]);

    engine.rangeFailure = failure("PDF page 3 is assigned to both listening and reading.");
    await click(button("Confirm page ranges"));
    expect(alertText()).toEqual(["Error: PDF page 3 is assigned to both listening and reading."]);
    expect(stepHeadings()).toHaveLength(2);

    engine.rangeFailure = null;
    await type(field("Listening pages"), "2-3");
    expect(alertText()).toEqual([]);
    await click(button("Confirm page ranges"));
    expect(stepHeadings()).toHaveLength(8);
    expect(root.textContent).toContain("Page ranges confirmed. Question and answer content still needs review.");
    await click(button("Extract Listening text"));
    expect(engine.calls).toContain("extract listening 2,3");
    expect(root.textContent).toContain("Detected number candidates (not yet questions): 1 [p2]");
    expect(button("Extract Reading text").disabled).toBe(true);

    await type(field("Reading pages"), "4");
    expect(stepHeadings()).toHaveLength(2);
  });

  it("keeps the open book when another PDF is refused, and starts over when one opens", async () => {
    render(<BookPdfImport />, root);
    await choose("book.pdf");
    await type(field("Listening pages"), "2-3");
    engine.openFailure = failure("The PDF has no pages.");
    await choose("empty.pdf");
    expect(alertText()).toEqual(["Error: The PDF has no pages."]);
    expect(root.textContent).toContain("book.pdf · 12 pages");
    expect(field("Listening pages").value).toBe("2-3");

    engine.openFailure = null;
    await choose("other.pdf");
    expect(alertText()).toEqual([]);
    expect(root.textContent).toContain("other.pdf · 12 pages");
    expect(field("Listening pages").value).toBe("");
    // Leaving the tab lets the engine close the book.
    await act(() => render(null, root));
    expect(engine.calls.at(-1)).toBe("close 2");
  });

  it("saves once the engine allows it, and a refused save keeps the work with the failure's text", async () => {
    render(<BookPdfImport />, root);
    await choose("book.pdf");
    await click(button("Confirm page ranges"));
    const save = button("Save ready test to Library");
    expect(save.disabled).toBe(true);
    await click(root.querySelector<HTMLInputElement>(".importer-rights input")!);
    expect(save.disabled).toBe(false);

    engine.saveFailure = failure("This book, test number and module already exist in Library.");
    await type(labelled("Assisted book"), "Book 5");
    await click(save);
    expect(alertText()).toEqual([
      "Import failed; your work remains on this screen. Error: This book, test number and module already exist in Library.",
    ]);
    expect(labelled("Assisted book").value).toBe("Book 5");

    engine.saveFailure = null;
    await click(save);
    expect(root.textContent).toContain("Saved to Library with local assets. You can now open the test from Library.");
    expect(save.disabled).toBe(true);
  });

  it("refuses a PDF over 300 MB before reading it", async () => {
    render(<BookPdfImport />, root);
    const input = labelled("Book PDF");
    const large = { name: "large.pdf", size: 314_572_801, type: "application/pdf" } as File;
    Object.defineProperty(input, "files", { value: [large], configurable: true });
    await act(() => {
    input.dispatchEvent(new Event("change", { bubbles: true }));
  });
    await settle();
    expect(alertText()).toEqual(["Error: PDF exceeds 300 MB."]);
    expect(engine.calls).toEqual([]);
  });
});
