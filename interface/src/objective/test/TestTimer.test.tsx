// @vitest-environment happy-dom
import { render } from "preact";
import { act } from "preact/test-utils";
import { afterEach, describe, expect, it } from "vitest";
import { TestTimer } from "./TestTimer";

let root: HTMLElement | undefined;

afterEach(() => {
  if (root !== undefined) act(() => render(null, root!));
  root?.remove();
  root = undefined;
});

function timer(remaining: number, untimed = false, paused = false) {
  root = document.createElement("div");
  document.body.append(root);
  act(() => render(<TestTimer remaining={remaining} untimed={untimed} paused={paused} />, root!));
  const element = root.querySelector('[role="timer"]')!;
  return {
    text: element.textContent,
    tooltip: element.getAttribute("title"),
    live: element.getAttribute("aria-live"),
  };
}

describe("TestTimer", () => {
  const cases: [string, Parameters<typeof timer>, string, string][] = [
    ["a running clock", [905], "Time remaining15:05", "off"],
    ["one second above the final minute", [61], "Time remaining01:01", "off"],
    ["the first second of the final minute", [60], "1 minute left01:00", "off"],
    ["time up", [0], "1 minute left00:00", "off"],
    ["untimed, whatever the seconds say", [0, true], "Time remainingUntimed", "off"],
    ["paused in the final minute: no warning", [30, false, true], "Time remainingPaused", "off"],
  ];

  it.each(cases)("%s", (_name, args, text, live) => {
    expect(timer(...args)).toEqual({ text, tooltip: "Time remaining", live });
  });
});
