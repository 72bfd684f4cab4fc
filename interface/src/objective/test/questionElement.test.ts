// @vitest-environment happy-dom
import { afterEach, describe, expect, it } from "vitest";
import { questionOfElement } from "./questionElement";

afterEach(() => {
  document.body.innerHTML = "";
});

describe("questionOfElement", () => {
  const cases: [string, string, number | null][] = [
    ["a control inside a question block", '<div id="q-4"><input id="target" type="radio"></div>', 4],
    ["a flag of an mcq-multi range inside the range's block", '<div id="q-11"><div id="q-12"><button id="target"></button></div></div>', 12],
    ["a control outside every question", '<div id="quiz"><button id="target"></button></div>', null],
  ];

  it.each(cases)("%s", (_name, html, expected) => {
    document.body.innerHTML = html;
    expect(questionOfElement(document.getElementById("target"))).toBe(expected);
  });
});
