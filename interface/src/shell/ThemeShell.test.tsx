// @vitest-environment happy-dom
import { render } from "preact";
import { act } from "preact/test-utils";
import { useContext } from "preact/hooks";
import { afterEach, expect, it, vi } from "vitest";
import { PreferencesContext, type PreferenceControls } from "./preferences";
import { ThemeShell } from "./ThemeShell";

const root = document.createElement("div");
document.body.append(root);
afterEach(() => act(() => render(null, root)));

function controls(contrast: string, textSize: string): PreferenceControls {
  return { contrast, textSize, setContrast: () => {}, setTextSize: () => {} };
}

function ShownContrast() {
  return <output>{useContext(PreferencesContext).contrast}</output>;
}

it("sets the root's display attributes whenever the preferences change, and passes them to the screen", () => {
  const html = document.documentElement;
  for (const [contrast, textSize] of [
    ["bw", "regular"],
    ["yb", "xlarge"],
    ["wb", "xlarge"],
    ["wb", "large"],
  ]) {
    act(() =>
      render(
        <ThemeShell preferences={controls(contrast, textSize)}>
          <ShownContrast />
        </ThemeShell>,
        root,
      ),
    );
    expect([html.getAttribute("data-contrast"), html.getAttribute("data-textsize")]).toEqual([contrast, textSize]);
    expect(root.textContent).toBe(contrast);
  }
});

it("without preferences of its own, follows the exam store and stamps the running session every 5 seconds until removed", async () => {
  vi.resetModules();
  vi.useFakeTimers({ toFake: ["setInterval", "clearInterval"] });
  const called: string[] = [];
  const state = { version: 1, state: { hydrated: true, contrast: "yb", textSize: "large", splitRatio: 0.5 } };
  vi.stubGlobal("fetch", async (url: string) => {
    const operation = url.replace("/api/", "");
    called.push(operation);
    return new Response(JSON.stringify({ value: state }), { status: 200 });
  });
  try {
    const { ThemeShell: StoreShell } = await import("./ThemeShell");
    act(() => render(<StoreShell />, root));
    await act(() => new Promise<void>((resolve) => setTimeout(resolve, 0)));
    expect(called.sort()).toEqual(["exam.state", "hydrateExamStore"]);
    expect(document.documentElement.getAttribute("data-contrast")).toBe("yb");

    vi.advanceTimersByTime(4999);
    expect(called).not.toContain("exam.checkpoint");
    vi.advanceTimersByTime(1);
    vi.advanceTimersByTime(5000);
    await act(() => new Promise<void>((resolve) => setTimeout(resolve, 0)));
    expect(called.filter((operation) => operation === "exam.checkpoint")).toHaveLength(2);

    act(() => render(null, root));
    vi.advanceTimersByTime(20000);
    await act(() => new Promise<void>((resolve) => setTimeout(resolve, 0)));
    expect(called.filter((operation) => operation === "exam.checkpoint")).toHaveLength(2);
  } finally {
    vi.useRealTimers();
    vi.unstubAllGlobals();
  }
});
