import { describe, expect, it } from "vitest";
import { ThumbnailRequests } from "./thumbnailRequests";

// A renderer the test answers by hand, page by page.
function renderer() {
  const asked: number[] = [];
  const answers = new Map<number, { resolve: (blob: Blob) => void; reject: (failure: Error) => void }>();
  const render = (page: number) =>
    new Promise<Blob>((resolve, reject) => {
      asked.push(page);
      answers.set(page, { resolve, reject });
    });
  return { asked, render, answer: (page: number) => answers.get(page)!.resolve(new Blob([String(page)])), fail: (page: number) => answers.get(page)!.reject(new Error("Rendering skipped.")) };
}

const turn = () => new Promise((resolve) => setTimeout(resolve, 0));

function requests(render: (page: number) => Promise<Blob>) {
  let changes = 0;
  const released: string[] = [];
  const made = new ThumbnailRequests(
    render,
    () => changes++,
    (blob) => `url:${blob.size}:${changes}`,
    (url) => released.push(url),
  );
  return { made, changes: () => changes, released };
}

describe("thumbnail requests", () => {
  it("asks for two pages at a time, in the order they came near, and drops the ones that scrolled away", async () => {
    const engine = renderer();
    const { made } = requests(engine.render);
    for (const page of [1, 2, 3, 4, 5]) made.near(page);
    expect(engine.asked).toEqual([1, 2]);
    expect(made.waitingPages()).toEqual([3, 4, 5]);
    // The user scrolled on: 3 and 4 went out of reach before their turn.
    made.away(3);
    made.away(4);
    made.away(1);
    engine.answer(1);
    await turn();
    expect(engine.asked).toEqual([1, 2, 5]);
    expect(made.picture(1)).toBeDefined();
    expect(made.waitingPages()).toEqual([]);
  });

  it("renders a page once, however often it comes near, and asks for a failed page again only when it comes back", async () => {
    const engine = renderer();
    const { made, changes } = requests(engine.render);
    made.near(7);
    made.near(7);
    made.near(8);
    engine.answer(8);
    engine.fail(7);
    await turn();
    expect(made.picture(7)).toBeUndefined();
    expect(changes()).toBe(1);
    made.away(8);
    made.near(8);
    expect(engine.asked).toEqual([7, 8]);
    made.away(7);
    made.near(7);
    expect(engine.asked).toEqual([7, 8, 7]);
    engine.answer(7);
    await turn();
    expect(made.picture(7)).toBeDefined();
  });

  it("asks nothing more once the document is closed, and releases the pictures it made", async () => {
    const engine = renderer();
    const { made, released } = requests(engine.render);
    made.near(1);
    made.near(2);
    made.near(3);
    engine.answer(1);
    await turn();
    const shown = made.picture(1)!;
    made.close();
    engine.answer(2);
    await turn();
    made.near(4);
    expect(engine.asked).toEqual([1, 2, 3]);
    expect(released).toEqual([shown]);
    expect(made.picture(2)).toBeUndefined();
  });
});
