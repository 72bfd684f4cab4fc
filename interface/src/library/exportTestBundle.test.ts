// @vitest-environment happy-dom
import { afterEach, describe, expect, it, vi } from "vitest";
import { installFakeHost, settle } from "../shell/testing/fakeHost";
import { exportTestBundle, fileNameOf } from "./exportTestBundle";

afterEach(() => vi.unstubAllGlobals());

describe("fileNameOf", () => {
  it.each([
    [
      `attachment; filename="Book 5-Test-2.borvan.zip"; filename*=UTF-8''Book%205-Test-2.borvan.zip`,
      "Book 5-Test-2.borvan.zip",
    ],
    [
      `attachment; filename="Caf_ 3-Test-1.borvan.zip"; filename*=UTF-8''Caf%C3%A9%203-Test-1.borvan.zip`,
      "Café 3-Test-1.borvan.zip",
    ],
    [`attachment; filename*=utf-8''%E2%80%93.zip; filename="_.zip"`, "–.zip"],
    [`attachment; filename="say \\"hi\\".zip"`, `say "hi".zip`],
    [`attachment; filename=plain.zip`, "plain.zip"],
    [`attachment; filename="kept.zip"; filename*=UTF-8''%E2%28.zip`, "kept.zip"],
    [`attachment; filename="latin.zip"; filename*=ISO-8859-1''caf%E9.zip`, "latin.zip"],
    [`attachment`, null],
  ])("reads %s", (header, name) => {
    expect(fileNameOf(header)).toBe(name);
  });

  it("finds nothing without a header", () => {
    expect(fileNameOf(null)).toBeNull();
  });
});

describe("exportTestBundle", () => {
  it("asks the window to write the bundle and waits for it", async () => {
    const host = installFakeHost();
    let done = false;
    const exported = exportTestBundle("book-5-test-2").then(() => (done = true));
    await settle();
    expect(host.commands.map((command) => command.message)).toEqual([{ cmd: "export_bundle", id: "book-5-test-2" }]);
    expect(done).toBe(false);
    await host.answerAll(() => "/home/user/Book 5-Test-2.borvan.zip");
    await exported;
    expect(done).toBe(true);
  });

  it("passes the window's refusal on", async () => {
    const host = installFakeHost();
    const exported = exportTestBundle("gone");
    await settle();
    host.commands[0].reject(new Error("The library holds no test with the id gone."));
    await expect(exported).rejects.toThrow("The library holds no test with the id gone.");
  });

  // fetch is the boundary to the engine process, which a unit test cannot reach.
  it("downloads the engine's bundle under the name it gives in a browser", async () => {
    const bytes = new Uint8Array([0x50, 0x4b, 0x03, 0x04]);
    const requests: { url: string; body: unknown }[] = [];
    vi.stubGlobal("fetch", async (url: string, init: RequestInit) => {
      requests.push({ url, body: JSON.parse(String(init.body)) });
      return new Response(bytes, {
        headers: {
          "Content-Type": "application/zip",
          "Content-Disposition": `attachment; filename="Caf_-Test-1.borvan.zip"; filename*=UTF-8''Caf%C3%A9-Test-1.borvan.zip`,
        },
      });
    });
    const saved: string[] = [];
    vi.stubGlobal("URL", Object.assign(URL, { createObjectURL: () => "blob:bundle", revokeObjectURL: () => {} }));
    const click = vi.spyOn(HTMLAnchorElement.prototype, "click").mockImplementation(function (this: HTMLAnchorElement) {
      saved.push(this.download);
    });
    await exportTestBundle("cafe");
    expect(requests).toEqual([{ url: "/api/exportBundle", body: { id: "cafe" } }]);
    expect(saved).toEqual(["Café-Test-1.borvan.zip"]);
    click.mockRestore();
  });

  it("rejects with the engine's message and saves nothing", async () => {
    vi.stubGlobal(
      "fetch",
      async () =>
        new Response(JSON.stringify({ error: { kind: "Error", message: "Missing local file: asset:x" } }), {
          status: 400,
        }),
    );
    const click = vi.spyOn(HTMLAnchorElement.prototype, "click");
    await expect(exportTestBundle("broken")).rejects.toThrow("Missing local file: asset:x");
    expect(click).not.toHaveBeenCalled();
    click.mockRestore();
  });
});
