// @vitest-environment happy-dom
import { afterEach, describe, expect, it } from "vitest";
import { firstControl, questionOfElement } from "./questionElement";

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

describe("firstControl", () => {
  const cases: [string, string, string | null][] = [
    ["a prompt's words are passed over for the answer field", '<div id="q-1"><span tabindex="0">Ships</span><input id="want"><button>flag</button></div>', "want"],
    ["a drop-down", '<div id="q-2"><select id="want"></select><button>flag</button></div>', "want"],
    ["a choice list with nothing chosen: its first choice", '<div id="q-3"><input type="radio" name="a" id="want"><input type="radio" name="a"></div>', "want"],
    ["a choice list with a choice: the chosen one", '<div id="q-3"><input type="radio" name="a"><input type="radio" name="a" id="want" checked></div>', "want"],
    ["a gap that stands for its question", '<span id="q-7"><span>7</span><input id="want"></span>', "want"],
    ["a later number of an mcq-multi range: its flag", '<div id="q-12"><span>12</span><button id="want">flag</button></div>', "want"],
    ["nothing to take the keyboard", '<div id="q-9">text</div>', null],
  ];

  it.each(cases)("%s", (_name, html, expected) => {
    document.body.innerHTML = html;
    const block = document.querySelector<HTMLElement>('[id^="q-"]')!;
    expect(firstControl(block)?.id ?? null).toBe(expected);
  });
});
