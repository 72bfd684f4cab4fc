import { test as base, expect, type Page } from "@playwright/test";
import { spawn, type ChildProcess } from "node:child_process";
import { randomBytes } from "node:crypto";
import { once } from "node:events";
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { createInterface } from "node:readline";
import { build, type Plugin } from "esbuild";

// Playwright loads the tests as CommonJS modules.
const here = __dirname;
const repository = resolve(here, "../..");
const servePath = process.env.TAVRIN_SERVE ?? join(repository, "build/serve/tavrin-serve");

export interface ServedApp {
  // The address tavrin-serve prints: http://127.0.0.1:PORT/?token=TOKEN
  address: string;
  origin: string;
  token: string;
}

export interface ShellHarness {
  callEngine: <T>(operation: string, args?: object) => Promise<T>;
  hostAvailable: () => boolean;
  mountDownloadLink: (href: string, filename: string, content: string) => void;
  mountExamChrome: (preferencesFrom: "engine" | "page") => void;
  mountCountingDialog: () => void;
  // What the mounted chrome asked of its screen: "submit", "close".
  chromeEvents: string[];
}

export interface AudioHarness {
  // The recordings check with a time limit of the test's choosing; the
  // failure's text, or the paper it answered.
  preflight: (paper: unknown, playableWithinMs: number) => Promise<{ paper?: unknown; failure?: string }>;
  // Opens a full mock of a package as the library does; the failure's text, if any.
  startFullMock: (test: unknown) => Promise<{ failure?: string }>;
}

export interface GroupsHarness {
  callEngine: <T>(operation: string, args?: object) => Promise<T>;
  mountSitting: () => void;
}

declare global {
  interface Window {
    shellHarness: ShellHarness;
    groupsHarness: GroupsHarness;
    audioHarness: AudioHarness;
  }
}

function firstLine(child: ChildProcess): Promise<string> {
  return new Promise((resolveLine, reject) => {
    let errors = "";
    child.stderr?.on("data", (chunk) => (errors += chunk));
    const lines = createInterface({ input: child.stdout! });
    lines.once("line", (line) => resolveLine(line.trim()));
    child.once("error", reject);
    child.once("exit", (code) => reject(new Error(`tavrin-serve ended with ${code} before printing its address: ${errors}`)));
  });
}

export interface RunningServe {
  app: ServedApp;
  // The data folder it works on.
  data: string;
  // What it wrote to its standard error.
  errors: () => string;
  // Sends it a signal (with --storage-faults, SIGUSR1 fails writes, SIGUSR2 heals them).
  signal: (name: NodeJS.Signals) => void;
  // Ends it at once, as a crash or a forced quit would, and waits until it is gone.
  kill: () => Promise<void>;
  stop: () => Promise<void>;
}

// Starts tavrin-serve on `data`, or on a fresh folder that stop() removes.
// A `token` given is the run's token (an engine started again under a page
// that kept the one it was opened with).
export async function startServe(
  data?: string,
  extraArguments: string[] = [],
  token = randomBytes(16).toString("hex"),
): Promise<RunningServe> {
  const folder = data ?? (await mkdtemp(join(tmpdir(), "tavrin-e2e-")));
  // The token goes in the environment, which other users of the machine cannot read.
  const child = spawn(servePath, ["--data", folder, "--port", "0", ...extraArguments], {
    stdio: ["ignore", "pipe", "pipe"],
    env: { ...process.env, TAVRIN_SERVE_TOKEN: token },
  });
  let errors = "";
  child.stderr?.on("data", (chunk) => (errors += chunk));
  const address = await firstLine(child);
  const url = new URL(address);
  return {
    app: { address, origin: url.origin, token },
    data: folder,
    errors: () => errors,
    signal: (name) => void child.kill(name),
    kill: async () => {
      if (child.exitCode !== null || child.signalCode !== null) return;
      const gone = once(child, "exit");
      child.kill("SIGKILL");
      await gone;
    },
    stop: async () => {
      if (child.exitCode === null && child.signalCode === null) {
        child.kill("SIGTERM");
        await once(child, "exit");
      }
      if (data === undefined) await rm(folder, { recursive: true, force: true });
    },
  };
}

// Storage faults (with --storage-faults) are switched by signal; the server
// says when the switch has happened, and nothing is done on the changed
// storage before that.
export async function switchStorageWrites(serve: RunningServe, fail: boolean): Promise<void> {
  const said = () => serve.errors().split("\n").filter((line) => line.includes("storage writes now")).at(-1) ?? "";
  serve.signal(fail ? "SIGUSR1" : "SIGUSR2");
  await expect.poll(said, { timeout: 15_000 }).toContain(fail ? "now fail" : "now succeed");
}

// Runs `body` against a server of its own, on a fresh data folder, and
// stops it afterwards whatever happens: a test whose library must hold only
// what it put there.
export async function withServe(body: (serve: RunningServe) => Promise<void>): Promise<void> {
  const serve = await startServe();
  try {
    await body(serve);
  } finally {
    await serve.stop();
  }
}

// Vite builds an audio worklet as a script of its own and answers its
// address; the harnesses record no sound, so here the address leads nowhere.
const workerAddressesUnavailable: Plugin = {
  name: "worker-addresses-unavailable",
  setup(builder) {
    builder.onResolve({ filter: /\?worker&url$/ }, (found) => ({ path: found.path, namespace: "worker-address" }));
    builder.onLoad({ filter: /.*/, namespace: "worker-address" }, () => ({ contents: 'export default "/no-worklet-in-harness.js";' }));
  },
};

async function bundleHarness(entry = "shellHarness.tsx"): Promise<string> {
  const result = await build({
    entryPoints: [join(here, "harness", entry)],
    bundle: true,
    write: false,
    outdir: join(here, "test-results/harness"),
    format: "iife",
    jsx: "automatic",
    jsxImportSource: "preact",
    nodePaths: [join(repository, "interface/node_modules")],
    logLevel: "silent",
    plugins: [workerAddressesUnavailable],
  });
  const script = result.outputFiles.find((file) => file.path.endsWith(".js"))!.text;
  const styles = result.outputFiles.filter((file) => file.path.endsWith(".css")).map((file) => file.text);
  if (styles.length === 0) return script;
  // Inline styles are allowed by the page's policy; inline scripts are not.
  const sheet = JSON.stringify(styles.join("\n"));
  return `{ const sheet = document.createElement("style"); sheet.textContent = ${sheet}; document.head.append(sheet); }\n${script}`;
}

// The engine grants its lock to one page at a time; a page lets it go as it
// unloads, with a request that may still be on its way when the next test's
// page asks. Waits until a probe is granted the lock, then lets it go. On a
// busy machine a renewal the page sent just before unloading can reach the
// engine after the release and take the lock again; the wait then lasts
// until that lease runs out (75 s), so it is bounded just past a lease.
const lockWaitMs = 90_000;

// An engine call from the test itself rather than from inside a page: its
// answer arrives even when the call makes the page navigate.
export function postToEngine(app: ServedApp, operation: string, args: object = {}): Promise<Response> {
  return fetch(`${app.origin}/api/${operation}`, {
    method: "POST",
    headers: { Authorization: `Bearer ${app.token}`, "Content-Type": "application/json" },
    body: JSON.stringify(args),
  });
}

// The value an engine operation answers, or its message as a failure.
export async function engineValue<T>(app: ServedApp, operation: string, args: object = {}): Promise<T> {
  const response = await postToEngine(app, operation, args);
  const answer = (await response.json()) as { value?: T; error?: { message: string } };
  if (!response.ok) throw new Error(`${operation}: ${answer.error?.message}`);
  return answer.value as T;
}

// Opens the interface at the server's address and waits until it has started.
// Media stored from then on belong to this page: its sweep spares them.
export async function openStarted(page: Page, app: ServedApp): Promise<void> {
  await page.goto(app.address);
  await expect(page.getByRole("navigation", { name: "Screens" })).toBeVisible();
}

export async function waitForFreeLock(app: ServedApp): Promise<void> {
  const call = (operation: string, args: object) => postToEngine(app, operation, args);
  const probe = { owner: "e2e-probe", page: `probe-${Date.now()}` };
  // Bounded by time, not by tries: on a busy machine each try itself is slow.
  const deadline = Date.now() + lockWaitMs;
  while (Date.now() < deadline) {
    if ((await call("instance.acquire", probe)).ok) {
      await call("instance.release", probe);
      return;
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error("The previous test's page still holds the engine's lock.");
}

export const test = base.extend<
  {
    withShellHarness: (page: Page) => Promise<void>;
    withGroupsHarness: (page: Page) => Promise<void>;
    withAudioHarness: (page: Page) => Promise<void>;
    freeLockAfterTest: void;
  },
  { app: ServedApp; harnessCode: string; groupsHarnessCode: string; audioHarnessCode: string }
>({
  app: [
    async ({}, use) => {
      const { app, stop } = await startServe();
      await use(app);
      await stop();
    },
    { scope: "worker" },
  ],
  harnessCode: [async ({}, use) => use(await bundleHarness()), { scope: "worker" }],
  groupsHarnessCode: [async ({}, use) => use(await bundleHarness("groupsHarness.tsx")), { scope: "worker" }],
  audioHarnessCode: [async ({}, use) => use(await bundleHarness("audioHarness.tsx")), { scope: "worker" }],
  // Evaluated through the debugging protocol, which the page's content-security
  // policy does not govern; an inline script tag would be refused.
  withShellHarness: async ({ harnessCode }, use) => {
    await use(async (page) => {
      await page.evaluate(harnessCode);
    });
  },
  withGroupsHarness: async ({ groupsHarnessCode }, use) => {
    await use(async (page) => {
      await page.evaluate(groupsHarnessCode);
    });
  },
  withAudioHarness: async ({ audioHarnessCode }, use) => {
    await use(async (page) => {
      await page.evaluate(audioHarnessCode);
    });
  },
  // A page merely closed would hold the lock until its lease ran out, and
  // the next test's screen would be refused: every test's page is unloaded
  // and the lock seen free before the next test begins.
  freeLockAfterTest: [
    async ({ page, app }, use) => {
      await use();
      await page.goto("about:blank");
      await waitForFreeLock(app);
    },
    // Its own limit: the wait may outlast what is left of the test's.
    { auto: true, timeout: lockWaitMs + 30_000 },
  ],
});

export { expect };

// A server of each test's own, for the tests of the enclosing describe
// block, whose storage writes a test can make fail (switchStorageWrites); the
// page leaves it before it stops.
export function serveWithStorageFaults(): { readonly current: RunningServe } {
  let running: RunningServe | undefined;
  test.beforeEach(async () => {
    running = await startServe(undefined, ["--storage-faults"]);
  });
  test.afterEach(async ({ page }) => {
    await page.goto("about:blank");
    await running?.stop();
  });
  return {
    get current() {
      if (running === undefined) throw new Error("The server starts before each test.");
      return running;
    },
  };
}
