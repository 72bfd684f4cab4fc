// @vitest-environment happy-dom
import { render } from "preact";
import { act } from "preact/test-utils";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { countBlobAddresses } from "../store/testing/blobAddresses";
import { StoredAudioPlayer } from "./StoredAudioPlayer";

// The engine process is the boundary: it answers a stored file's address and
// then its bytes, or the failure the test gives it.
const engine = vi.hoisted(() => ({
  calls: [] as string[],
  blob: (_address: string): Promise<Blob> => Promise.resolve(new Blob(["m4a"], { type: "audio/mp4" })),
}));

vi.mock("../shell/engine", () => ({
  callEngine: (_operation: string, args: { ref: string }) => {
    engine.calls.push(args.ref);
    return Promise.resolve("/api/getAssetBlob?ref=" + encodeURIComponent(args.ref));
  },
  fetchEngineBlob: (address: string) => engine.blob(address),
}));

let root: HTMLElement;
let made: string[];
let released: string[];

function show(reference: string | null) {
  act(() => render(reference === null ? null : <StoredAudioPlayer reference={reference} label="Part 2" />, root));
}

const settle = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));
const player = () => root.querySelector("audio");

beforeEach(() => {
  ({ made, released } = countBlobAddresses("audio"));
  engine.calls = [];
  engine.blob = () => Promise.resolve(new Blob(["m4a"], { type: "audio/mp4" }));
  root = document.createElement("div");
  document.body.append(root);
});

afterEach(() => {
  act(() => render(null, root));
  root.remove();
  vi.restoreAllMocks();
});

describe("StoredAudioPlayer", () => {
  it("shows the label, then a player that loads only metadata from a temporary address", async () => {
    show("asset:part2");
    expect(root.querySelector("figcaption")?.textContent).toBe("Part 2");
    expect(player()).toBeNull();
    await settle();
    expect(engine.calls).toEqual(["asset:part2"]);
    expect([player()?.getAttribute("src"), player()?.hasAttribute("controls"), player()?.getAttribute("preload")]).toEqual([
      "blob:audio-1",
      true,
      "metadata",
    ]);
  });

  it("releases every temporary address it made: on a new reference, a plain address and going away", async () => {
    show("asset:one");
    await settle();
    show("recording:two");
    await settle();
    expect(player()?.getAttribute("src")).toBe("blob:audio-2");
    expect(released).toEqual(["blob:audio-1"]);
    show("/demo/part1.m4a");
    await settle();
    expect(player()?.getAttribute("src")).toBe("/demo/part1.m4a");
    expect(released).toEqual(["blob:audio-1", "blob:audio-2"]);
    show("asset:three");
    await settle();
    show(null);
    expect(made).toEqual(["blob:audio-1", "blob:audio-2", "blob:audio-3"]);
    expect(released).toEqual(made);
  });

  it("releases at once an address that arrives after the player has gone", async () => {
    let deliver: (blob: Blob) => void = () => {};
    engine.blob = () => new Promise((resolve) => (deliver = resolve));
    show("asset:slow");
    await settle();
    show(null);
    deliver(new Blob(["late"]));
    await settle();
    expect(made).toEqual(["blob:audio-1"]);
    expect(released).toEqual(["blob:audio-1"]);
  });

  it.each<[string, () => void, string]>([
    [
      "a stored file that cannot be read",
      () => (engine.blob = () => Promise.reject(new Error("Missing local file: asset:gone"))),
      "Error: Missing local file: asset:gone",
    ],
    ["a file the player cannot decode", () => {}, "Error: The audio could not be played."],
  ])("shows why it cannot play %s, after its label", async (_, arrange, message) => {
    arrange();
    show("asset:gone");
    await settle();
    player()?.dispatchEvent(new Event("error"));
    await settle();
    expect([...root.querySelector("figure")!.children].map((child) => child.textContent)).toEqual(["Part 2", message]);
    expect(root.querySelector('[role="alert"]')?.textContent).toBe(message);
    expect(player()).toBeNull();
  });
});
