// @vitest-environment happy-dom
import { render } from "preact";
import { act } from "preact/test-utils";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { countBlobAddresses } from "../../store/testing/blobAddresses";
import { ImageViewer } from "./ImageViewer";
import { StagedFilesContext } from "../../store/mediaAddress";

const engine = vi.hoisted(() => ({
  calls: [] as unknown[][],
  blob: (_address: string): Promise<Blob> => Promise.resolve(new Blob(["png"])),
}));

vi.mock("../../shell/engine", () => ({
  callEngine: (operation: string, args: { ref: string }) => {
    engine.calls.push([operation, args.ref]);
    return Promise.resolve("/api/getAssetBlob?ref=" + encodeURIComponent(args.ref));
  },
  fetchEngineBlob: (address: string) => engine.blob(address),
}));

let root: HTMLElement;
let made: string[];
let released: string[];

function show(reference: string | null, staged: ReadonlyMap<string, Blob> = new Map()) {
  act(() =>
    render(
      reference === null ? null : (
        <StagedFilesContext.Provider value={staged}>
          <ImageViewer reference={reference} alt="Diagram of a crane" />
        </StagedFilesContext.Provider>
      ),
      root,
    ),
  );
}

const settle = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));

beforeEach(() => {
  ({ made, released } = countBlobAddresses("image"));
  engine.calls = [];
  engine.blob = () => Promise.resolve(new Blob(["png"]));
  root = document.createElement("div");
  document.body.append(root);
});

afterEach(() => {
  act(() => render(null, root));
  root.remove();
  vi.restoreAllMocks();
});

describe("ImageViewer", () => {
  it("loads a stored image through the engine, enlarges it and closes on Escape", async () => {
    show("asset:crane");
    expect(root.textContent).toBe("Loading image…");
    await settle();
    expect(engine.calls).toEqual([["assetUrl", "asset:crane"]]);
    const enlarge = root.querySelector<HTMLButtonElement>('button[aria-label="Enlarge Diagram of a crane"]')!;
    expect(enlarge.querySelector("img")?.getAttribute("src")).toBe("blob:image-1");
    act(() => enlarge.click());
    const layer = root.querySelector("dialog")!;
    expect([layer.open, layer.getAttribute("aria-label"), layer.querySelector("button")?.textContent]).toEqual([true, "Diagram of a crane", "Close image"]);
    act(() => {
      layer.dispatchEvent(new Event("cancel", { cancelable: true }));
    });
    expect(root.querySelector("dialog")).toBeNull();
  });

  it("shows why a stored image is unavailable", async () => {
    engine.blob = () => {
      const failure = new Error("Missing local file: asset:gone");
      return Promise.reject(failure);
    };
    show("asset:gone");
    await settle();
    const alert = root.querySelector('[role="alert"]');
    expect(alert?.textContent).toBe("Image unavailable: Error: Missing local file: asset:gone");
  });

  it("prefers a staged file, uses other references as they are, and releases what it made", async () => {
    const staged = new Map([["asset:new", new Blob(["staged"])]]);
    show("asset:new", staged);
    await settle();
    expect(engine.calls).toEqual([]);
    expect(root.querySelector("img")?.getAttribute("src")).toBe("blob:image-1");
    show("/samples/crane.png", staged);
    await settle();
    expect(released).toEqual(["blob:image-1"]);
    expect(root.querySelector("img")?.getAttribute("src")).toBe("/samples/crane.png");
  });

  it("releases at once an address that arrives after the image has gone", async () => {
    let deliver: (blob: Blob) => void = () => {};
    engine.blob = () => new Promise((resolve) => (deliver = resolve));
    show("asset:slow");
    await settle();
    show(null);
    deliver(new Blob(["late"]));
    await settle();
    expect(made).toEqual(["blob:image-1"]);
    expect(released).toEqual(["blob:image-1"]);
  });
});
