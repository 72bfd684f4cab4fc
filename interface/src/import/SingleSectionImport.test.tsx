// @vitest-environment happy-dom
import { render } from "preact";
import { act } from "preact/test-utils";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { SingleSectionImport } from "./SingleSectionImport";

// The engine's side of the mode, as the test sets it.
const engine = vi.hoisted(() => ({
  library: [] as { id: string; label: string }[],
  libraryFailure: null as Error | null,
  saved: [] as [unknown, unknown][],
  discarded: 0,
}));

vi.mock("./singleSectionOperations", () => ({
  readBundle: vi.fn(),
  storeMedia: vi.fn(),
  extractSourceText: vi.fn(),
  applySourceJson: vi.fn(),
  libraryChoices: () => (engine.libraryFailure ? Promise.reject(engine.libraryFailure) : Promise.resolve(engine.library)),
  newPackageText: () => Promise.resolve('{\n  "id": "p-1"\n}'),
  previewPackage: (text: string, warnings: string[]) =>
    Promise.resolve({
      preview: { id: "p-1", book: "Book", test: 2, sections: {} },
      warnings: [...warnings, "Checked " + text.length],
    }),
  saveImportedPackage: (value: unknown, media: unknown) => {
    engine.saved.push([value, media]);
    engine.library = [{ id: "p-1", label: "Book / Test 2" }];
    return Promise.resolve();
  },
  discardBundleMedia: () => {
    engine.discarded++;
    return Promise.resolve();
  },
}));

let root: HTMLElement;
// Every answer of the stand-in engine arrives within a few turns.
async function settle(): Promise<void> {
  for (let turn = 0; turn < 5; turn++) await act(() => new Promise((resolve) => setTimeout(resolve, 0)));
}
const button = (name: string) => [...root.querySelectorAll("button")].find((each) => each.textContent === name)!;
const checkbox = (label: RegExp) =>
  [...root.querySelectorAll("label")].find((each) => label.test((each.textContent ?? "").trim()))!.querySelector("input")!;
const editor = () => root.querySelector<HTMLTextAreaElement>(".importer-json")!;
const previewShown = () => root.querySelector(".package-preview") !== null;

async function click(element: HTMLElement): Promise<void> {
  await act(() => element.click());
  await settle();
}

beforeEach(() => {
  engine.library = [];
  engine.libraryFailure = null;
  engine.saved = [];
  engine.discarded = 0;
  root = document.createElement("div");
  document.body.append(root);
});

afterEach(() => {
  render(null, root);
  root.remove();
});

describe("SingleSectionImport", () => {
  it("starts from a new package once the library is read, and leaving drops a bundle's media", async () => {
    render(<SingleSectionImport />, root);
    expect(editor().disabled).toBe(true);
    await settle();
    expect(editor().disabled).toBe(false);
    expect(editor().value).toBe('{\n  "id": "p-1"\n}');
    await act(() => render(null, root));
    expect(engine.discarded).toBe(1);
  });

  it("stays not ready and shows the failure when the library cannot be read", async () => {
    const failure = new Error("The library cannot be read.");
    failure.name = "Error";
    engine.libraryFailure = failure;
    render(<SingleSectionImport />, root);
    await settle();
    expect(root.querySelector('[role="alert"]')?.textContent).toBe("Error: The library cannot be read.");
    expect(editor().disabled).toBe(true);
  });

  it("saves only a package validated as it stands, and asks before replacing", async () => {
    render(<SingleSectionImport />, root);
    await settle();
    await click(button("Validate & preview"));
    expect(previewShown()).toBe(true);
    expect([...root.querySelectorAll(".importer-warnings li")].map((item) => item.textContent)).toEqual(["Checked 17"]);

    // An edit withdraws the preview.
    await act(() => {
      editor().value += " ";
      editor().dispatchEvent(new Event("input", { bubbles: true }));
    });
    expect(previewShown()).toBe(false);

    await click(button("Validate & preview"));
    const save = button("Save to local Library");
    expect(save.disabled).toBe(true);
    await click(checkbox(/^I checked all/));
    expect(save.disabled).toBe(false);
    await click(save);
    expect(engine.saved).toEqual([[{ id: "p-1", book: "Book", test: 2, sections: {} }, null]]);
    expect(root.textContent).toContain("Saved to Library. Open Library →");

    // The id is in the library now.
    expect(root.textContent).toContain("This test ID already exists.");
    expect(button("Save to local Library").disabled).toBe(true);
    await click(checkbox(/^Replace the existing library test/));
    expect(button("Save to local Library").disabled).toBe(false);
  });
});
