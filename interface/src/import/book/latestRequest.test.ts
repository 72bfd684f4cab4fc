import { describe, expect, it } from "vitest";
import { LatestRequest } from "./latestRequest";

const turn = () => new Promise((resolve) => setTimeout(resolve, 0));

// An engine that answers each question when the test says so.
function engine() {
  const asked: string[] = [];
  const pending: { resolve: (answer: string) => void; reject: (failure: Error) => void }[] = [];
  const ask = (question: string) =>
    new Promise<string>((resolve, reject) => {
      asked.push(question);
      pending.push({ resolve, reject });
    });
  return { asked, ask, next: () => pending.shift()! };
}

describe("latest request", () => {
  it("asks again only for the newest change made while a request was out, and never shows an overtaken answer", async () => {
    const { asked, ask, next } = engine();
    const shown: string[] = [];
    const request = new LatestRequest(ask, (question, answer) => shown.push(`${question}=${answer}`), () => {});
    request.request("a");
    request.request("b");
    request.request("c");
    expect(asked).toEqual(["a"]);
    next().resolve("A");
    await turn();
    expect(shown).toEqual([]);
    expect(asked).toEqual(["a", "c"]);
    next().resolve("C");
    await turn();
    expect(shown).toEqual(["c=C"]);
  });

  it("reports the failure of the newest request, and nothing after it is closed", async () => {
    const { ask, next } = engine();
    const failures: string[] = [];
    const request = new LatestRequest(ask, () => {}, (failure) => failures.push((failure as Error).message));
    request.request("a");
    next().reject(new Error("the argument's shape"));
    await turn();
    request.request("b");
    request.close();
    next().resolve("B");
    await turn();
    request.request("c");
    expect(failures).toEqual(["the argument's shape"]);
  });
});
