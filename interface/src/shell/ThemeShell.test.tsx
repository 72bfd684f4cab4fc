// @vitest-environment happy-dom
import { render } from "preact";
import { act } from "preact/test-utils";
import { useContext } from "preact/hooks";
import { afterEach, expect, it } from "vitest";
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
