// @vitest-environment happy-dom
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { render } from "preact";
import { describe, expect, it } from "vitest";
import { InstructionsDialog } from "./InstructionsDialog";
import { keyboardGuide } from "./keyboardGuide";

// The rows of the first table under "## The keyboard" in docs/interface.md
// (the tests run in the interface's folder).
function documentedRows(): string[][] {
  const text = readFileSync(join(process.cwd(), "..", "docs", "interface.md"), "utf8");
  const lines = text.slice(text.indexOf("## The keyboard")).split("\n");
  const start = lines.findIndex((line) => line.startsWith("|"));
  const end = lines.findIndex((line, i) => i > start && !line.startsWith("|"));
  // Past the header and its rule.
  return lines.slice(start + 2, end).map((line) =>
    line
      .slice(1, -1)
      .split("|")
      .map((cell) => cell.trim()),
  );
}

describe("the keyboard table", () => {
  const rows = keyboardGuide.map(({ keys, where, does }) => [keys, where, does]);

  it("reads the same in the docs as in the test screen", () => {
    expect(documentedRows()).toEqual(rows);
  });

  it("is shown after the paper's instructions in the Test Instructions dialog", () => {
    const root = document.createElement("div");
    document.body.append(root);
    HTMLDialogElement.prototype.showModal ??= function (this: HTMLDialogElement) {
      this.open = true;
    };
    render(<InstructionsDialog instructions="Answer every question." onClose={() => {}} />, root);
    const table = root.querySelector("table")!;
    expect(root.querySelector(".exam-dialog-body p")?.textContent).toBe("Answer every question.");
    expect(table.querySelector("caption")?.textContent).toBe("Keyboard");
    const shown = Array.from(table.querySelectorAll("tbody tr")).map((row) =>
      Array.from(row.querySelectorAll("td")).map((cell) => cell.textContent),
    );
    expect(shown).toEqual(rows);
    render(null, root);
    root.remove();
  });
});
