import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { Page } from "@playwright/test";
import { storeAsset, toneWav } from "./audioFiles";
import { demoListening, startListening, type DemoListening, type ListeningPaper } from "./demoListening";
import { expect, postToEngine, startServe, test, waitForFreeLock, type RunningServe, type ServedApp } from "./fixtures";
import { engine } from "./sampleReading";
import { accessibilityFindings, chooseOption, screenshot } from "./screenChecks";

interface PlayerState {
  src: string | null;
  paused: boolean;
  ended: boolean;
  currentTime: number;
  rate: number;
  volume: number;
  controls: boolean;
}

interface StoredSession {
  startedAt: number;
  activePart: number;
  audioPart: number;
  audioIndex: number;
  audioOffset: number;
  volume: number;
  test: ListeningPaper;
}

const storedSession = (page: Page) =>
  engine<{ state: { session: StoredSession } }>(page, "exam.state").then(({ state }) => state.session);

const player = (page: Page): Promise<PlayerState | null> =>
  page.evaluate(() => {
    const element = document.querySelector<HTMLAudioElement>(".audio-strip audio");
    if (element === null) return null;
    return {
      src: element.getAttribute("src"),
      paused: element.paused,
      ended: element.ended,
      currentTime: element.currentTime,
      rate: element.playbackRate,
      volume: element.volume,
      controls: element.controls,
    };
  });

// Playing: not paused, and the position moves.
async function expectPlaying(page: Page): Promise<void> {
  const before = (await player(page))!.currentTime;
  await expect.poll(async () => (await player(page))!.currentTime).toBeGreaterThan(before + 0.3);
  expect((await player(page))!.paused).toBe(false);
}

// Every start of playback the page attempts is told on its console, which a
// test can follow without running anything in the page: each evaluation by
// the test counts as a user gesture and would let the page start sound.
const playOutcome = "e2e play outcome: ";
const watchedPages = new WeakSet<Page>();

async function reportPlays(page: Page): Promise<void> {
  if (watchedPages.has(page)) return;
  watchedPages.add(page);
  await page.addInitScript((prefix) => {
    const play = HTMLMediaElement.prototype.play;
    HTMLMediaElement.prototype.play = function (this: HTMLMediaElement) {
      const outcome = play.call(this);
      outcome.then(
        () => console.log(prefix + "started"),
        (refusal: Error) => console.log(prefix + refusal.name),
      );
      return outcome;
    };
  }, playOutcome);
}

type FirstPlay = "refused" | "either" | "none";

// Opens the test screen as a fresh visit would: from a blank page, so that
// no earlier gesture on the origin carries over, and waits for the strip's
// first attempt to play. "refused": it must be refused for want of a
// gesture, as Chromium's default policy does on an origin the tab has never
// had a gesture on (a server started for the test). "either": the origin was
// used before, and Chromium may still count an earlier gesture on it; a
// refusal is then answered with "Enable audio". "none": nothing is to play.
async function openTest(page: Page, app: ServedApp, firstPlay: FirstPlay): Promise<void> {
  await reportPlays(page);
  await page.goto("about:blank");
  await waitForFreeLock(app);
  const attempt =
    firstPlay === "none"
      ? undefined
      : page.waitForEvent("console", { predicate: (message) => message.text().startsWith(playOutcome), timeout: 45_000 });
  await page.goto(app.origin + "/test");
  const outcome = (await attempt)?.text();
  if (firstPlay === "refused") expect(outcome).toBe(playOutcome + "NotAllowedError");
  await expect(page.locator(".audio-strip")).toBeVisible();
  if (firstPlay === "either" && outcome === playOutcome + "NotAllowedError") await enableAudio(page);
}

// After the refusal the strip offers the button that gives the page its gesture.
async function enableAudio(page: Page): Promise<void> {
  await expect(page.getByRole("button", { name: "Enable audio" })).toBeVisible();
  await page.getByRole("button", { name: "Enable audio" }).click();
  await expect(page.getByRole("button", { name: "Enable audio" })).toHaveCount(0);
}

// Each page load clears media that nothing refers to; media stored before
// that has run would go with it.
async function startedUp(page: Page): Promise<void> {
  await expect(page.getByRole("navigation", { name: "Screens" })).toBeVisible();
}

// The demonstration Listening paper with generated recordings of the given
// lengths, one per part, stored as media and checked as the library would
// check them before a start.
async function toneSection(page: Page, demo: DemoListening, seconds: number[]): Promise<DemoListening> {
  await startedUp(page);
  const audio = [];
  for (const [index, length] of seconds.entries()) {
    audio.push({ part: index + 1, url: await storeAsset(page, toneWav(length, 300 + 100 * index), "audio/wav") });
  }
  const checked = await page.evaluate(
    (paper) => window.audioHarness.preflight(paper, 30_000),
    { ...demo.paper, audio },
  );
  expect(checked.failure).toBeUndefined();
  return { ...demo, paper: checked.paper as ListeningPaper };
}

// How far the player is from where the exam clock says the recordings are
// now; Infinity when it is on another recording or not playing.
async function distanceFromTheClock(page: Page): Promise<number> {
  const [now, session, shown] = await Promise.all([
    engine<number>(page, "clockNow"),
    storedSession(page),
    player(page),
  ]);
  let elapsed = (now - session.startedAt) / 1000;
  const audio = session.test.audio;
  let index = 0;
  while (index < audio.length && elapsed >= audio[index].duration!) elapsed -= audio[index++].duration!;
  if (index === audio.length || shown === null || shown.paused) return Infinity;
  if (session.audioPart !== audio[index].part) return Infinity;
  return Math.abs(shown.currentTime - elapsed);
}

// Submits the running test, as its time running out would, and leaves for
// the start page: a page left with a test running asks the candidate first.
// The call comes from the test, since the page leaves for the results as
// soon as it hears of the submission.
async function finishTest(page: Page, app: ServedApp): Promise<void> {
  expect((await postToEngine(app, "exam.submit", { endedBy: "time" })).ok).toBe(true);
  await expect(page).toHaveURL(/\/results$/);
  await page.goto(app.origin + "/");
}

// Waits, by the wall clock the exam clock follows, until `seconds` have
// passed since the start.
async function waitUntilClockPasses(startedAt: number, seconds: number): Promise<void> {
  await expect.poll(() => Date.now(), { timeout: 60_000 }).toBeGreaterThan(startedAt + seconds * 1000);
}

test.describe("Listening playback", () => {
  test.use({ viewport: { width: 1280, height: 800 } });

  test("practice: the demonstration recordings play, and speed, recording, replay, pause and volume work", async ({
    page,
    app,
  }, testInfo) => {
    test.setTimeout(180_000);
    const demo = await demoListening(page, app);
    await startListening(page, app, demo, "practice");
    await openTest(page, app, "either");
    await expectPlaying(page);
    expect((await player(page))!.src).toBe("/demo/part1.m4a");
    expect((await player(page))!.controls).toBe(true);

    await screenshot(page, testInfo, "listening-practice.png");
    await page.getByLabel("Speed").selectOption("1.5");
    await expect.poll(async () => (await player(page))!.rate).toBe(1.5);

    // Another recording starts from its beginning, at the chosen speed, and
    // the questions follow it.
    await page.getByLabel("Recording").selectOption("Part 2");
    await expect(page.getByText("LISTENING · Part 2", { exact: true })).toBeVisible();
    await expect.poll(async () => (await player(page))!.src).toBe("/demo/part2.m4a");
    await expectPlaying(page);
    expect((await player(page))!.rate).toBe(1.5);
    await expect.poll(async () => (await storedSession(page)).audioIndex).toBe(1);

    await expect.poll(async () => (await player(page))!.currentTime).toBeGreaterThan(2);
    await page.getByRole("button", { name: "Replay" }).click();
    await expect.poll(async () => (await player(page))!.currentTime).toBeLessThan(1.5);
    await expectPlaying(page);

    // Pausing the practice pauses the recording and hides the player's controls.
    await page.getByRole("button", { name: "Pause" }).click();
    await expect.poll(async () => (await player(page))!.paused).toBe(true);
    expect((await player(page))!.controls).toBe(false);
    await expect(page.getByRole("button", { name: "Replay" })).toBeDisabled();
    const pausedAt = (await player(page))!.currentTime;
    await page.getByRole("button", { name: "Resume" }).first().click();
    await expectPlaying(page);
    expect((await player(page))!.currentTime).toBeGreaterThanOrEqual(pausedAt);
    expect((await player(page))!.controls).toBe(true);

    // The position is saved as it plays.
    const playing = (await player(page))!.currentTime;
    await expect.poll(async () => (await storedSession(page)).audioOffset).toBeGreaterThan(playing);

    // The volume follows the slider and is kept for the next test.
    await page.getByLabel("Volume").fill("0.5");
    await expect.poll(async () => (await player(page))!.volume).toBe(0.5);
    expect((await storedSession(page)).volume).toBe(0.5);
    await finishTest(page, app);
    await startListening(page, app, demo, "practice");
    expect((await storedSession(page)).volume).toBe(0.5);
    await engine(page, "exam.setVolume", { volume: 0.8 });
    await engine(page, "exam.reset");
  });

  test("mock: after a forced quit the recordings resume where the exam clock says, then play nothing once over", async ({
    page,
    withAudioHarness,
  }) => {
    test.setTimeout(240_000);
    const data = await mkdtemp(join(tmpdir(), "tavrin-listening-"));
    let serve: RunningServe = await startServe(data);
    const reopen = async (refused: boolean) => {
      serve = await startServe(data);
      // The new server's token reaches the page with its address.
      await page.goto(serve.app.address);
      await openTest(page, serve.app, refused ? "refused" : "none");
    };
    try {
      const demo = await demoListening(page, serve.app);
      await withAudioHarness(page);
      // Part 2 runs from 3 s to 15 s, part 3 to 25 s, part 4 to 28 s.
      const section = await toneSection(page, demo, [3, 12, 10, 3]);
      await startListening(page, serve.app, section, "mock");
      await openTest(page, serve.app, "refused");
      await enableAudio(page);
      await expectPlaying(page);
      // A mock offers no control over the recordings.
      await expect(page.getByLabel("Speed")).toHaveCount(0);
      await expect(page.getByLabel("Recording")).toHaveCount(0);
      await expect(page.getByRole("button", { name: "Replay" })).toHaveCount(0);
      expect(await player(page)).toMatchObject({ controls: false, rate: 1 });

      const { startedAt } = await storedSession(page);
      await expect.poll(async () => (await storedSession(page)).audioIndex, { timeout: 30_000 }).toBe(1);
      await expect.poll(async () => (await storedSession(page)).audioOffset).toBeGreaterThan(1);

      // Closed during part 2 and reopened a few seconds later: the clock has
      // moved on, so resuming where it stopped would be seconds early.
      await serve.kill();
      await waitUntilClockPasses(startedAt, 8);
      await reopen(true);
      await enableAudio(page);
      await expect.poll(() => distanceFromTheClock(page)).toBeLessThan(1.5);
      expect((await player(page))!.rate).toBe(1);

      // Closed again and reopened after part 2 ended meanwhile: part 3 plays.
      await serve.kill();
      await waitUntilClockPasses(startedAt, 16);
      await reopen(true);
      await enableAudio(page);
      await expect.poll(() => distanceFromTheClock(page)).toBeLessThan(1.5);
      expect((await storedSession(page)).audioPart).toBeGreaterThanOrEqual(3);

      // Reopened after all the audio: nothing plays, and nothing is playing.
      await serve.kill();
      await waitUntilClockPasses(startedAt, 29);
      await reopen(false);
      await expect.poll(async () => (await storedSession(page)).audioPart).toBe(-1);
      expect(await player(page)).toMatchObject({ src: null, paused: true });
      await expect(page.getByRole("button", { name: "Enable audio" })).toHaveCount(0);
      await finishTest(page, serve.app);
    } finally {
      await serve.stop();
      await rm(data, { recursive: true, force: true });
    }
  });

  test("the recordings check measures each file and refuses what this browser cannot play", async ({
    page,
    app,
    withAudioHarness,
  }) => {
    await page.goto(app.address);
    await startedUp(page);
    await withAudioHarness(page);
    const listening = (audio: { part: number; url: string }[]) => ({ type: "listening", parts: [], audio });
    const check = (paper: object, playableWithinMs = 30_000) =>
      page.evaluate(([paper, limit]) => window.audioHarness.preflight(paper, limit), [paper, playableWithinMs] as const);

    const tone = await storeAsset(page, toneWav(2), "audio/wav");
    const words = await storeAsset(page, Buffer.from("These are words, not sound."), "text/plain");
    // What a browser's own recorder makes: a WebM file that does not say how long it is.
    await page.mouse.click(10, 10);
    const unsized = await page.evaluate(async () => {
      const context = new AudioContext();
      await context.resume();
      const tone = context.createOscillator();
      const sink = context.createMediaStreamDestination();
      tone.connect(sink);
      tone.start();
      const recorder = new MediaRecorder(sink.stream, { mimeType: "audio/webm" });
      const pieces: Blob[] = [];
      recorder.ondataavailable = (event) => pieces.push(event.data);
      const stopped = new Promise((resolve) => (recorder.onstop = resolve));
      recorder.start(100);
      await new Promise<void>((resolve) => {
        const waitForSound = () => (context.currentTime > 1 ? resolve() : setTimeout(waitForSound, 50));
        waitForSound();
      });
      recorder.stop();
      await stopped;
      await context.close();
      const response = await fetch("/api/putAsset?type=audio%2Fwebm", {
        method: "POST",
        headers: { Authorization: "Bearer " + sessionStorage.getItem("tavrin.token") },
        body: new Blob(pieces, { type: "audio/webm" }),
      });
      return (await response.json()).value.ref as string;
    });
    // Counts the temporary addresses from here on.
    await page.evaluate(() => {
      const addresses = { made: [] as string[], released: [] as string[] };
      (window as unknown as { addresses: typeof addresses }).addresses = addresses;
      const make = URL.createObjectURL.bind(URL);
      const release = URL.revokeObjectURL.bind(URL);
      URL.createObjectURL = (file: Blob | MediaSource) => {
        const url = make(file);
        addresses.made.push(url);
        return url;
      };
      URL.revokeObjectURL = (url: string) => {
        addresses.released.push(url);
        release(url);
      };
    });
    // A file that never becomes playable: its request is never answered.
    await page.route("**/never-answered.wav", () => {});

    const measured = await check(listening([{ part: 1, url: tone }, { part: 2, url: "/demo/part2.m4a" }]));
    expect(measured.failure).toBeUndefined();
    const audio = (measured.paper as ListeningPaper).audio;
    expect(audio[0].duration).toBeCloseTo(2, 1);
    expect(audio[1].duration).toBeGreaterThan(200);

    const refusals: [object, string, number?][] = [
      [listening([]), "Error: Attach a recording before starting Listening."],
      [listening([{ part: 1, url: tone }, { part: 2, url: words }]), "Error: Cannot play Part 2. Check the attached audio format."],
      [listening([{ part: 3, url: "/never-answered.wav" }]), "Error: Audio preflight timed out: Part 3", 1500],
      [listening([{ part: 1, url: "asset:gone" }]), "Error: Missing local file: asset:gone"],
    ];
    for (const [paper, failure, limit] of refusals) expect((await check(paper, limit)).failure).toBe(failure);
    // Whether Chromium finds the length of a recorder's file varies from run to
    // run; either the check refuses it with the duration message or it measured what
    // was recorded.
    const recorded = await check(listening([{ part: 4, url: unsized }]));
    if (recorded.failure !== undefined) expect(recorded.failure).toBe("Error: Invalid audio duration");
    else expect((recorded.paper as ListeningPaper).audio[0].duration).toBeGreaterThan(0);

    // Every temporary address the checks made was released with them.
    const addresses = await page.evaluate(() => (window as unknown as { addresses: Record<string, string[]> }).addresses);
    expect(addresses.made.length).toBeGreaterThan(3);
    expect([...addresses.released].sort()).toEqual([...addresses.made].sort());
  });

  test("mid-test, a recording that cannot be decoded: the alert shows, the clock runs, answers save, submission works", async ({
    page,
    app,
    withAudioHarness,
  }) => {
    test.setTimeout(180_000);
    await page.goto(app.address);
    await withAudioHarness(page);
    const section = await toneSection(page, await demoListening(page, app), [2, 3]);
    // The second file is damaged after it was checked.
    const damaged = section.paper.audio[1].url.slice("asset:".length);
    await storeAsset(page, Buffer.from("no longer a sound file"), "audio/wav", damaged);
    await startListening(page, app, section, "mock");
    await openTest(page, app, "either");
    await expect(page.getByRole("alert")).toHaveText(
      "Audio could not be decoded or loaded. Your answers are saved. The Mock clock continues.",
      { timeout: 30_000 },
    );

    const timer = page.getByRole("timer");
    const shown = await timer.textContent();
    await expect(timer).not.toHaveText(shown!);
    const firstGap = page.locator(".test-body input[type=text]").first();
    await firstGap.fill("Harbour");
    await expect.poll(async () => Object.values((await storedSession(page) as unknown as { responses: object }).responses)).toContain("Harbour");

    await page.getByRole("button", { name: "Options" }).click();
    await page.getByRole("menuitem", { name: "Submit test" }).click();
    await page.getByRole("dialog", { name: "Submit test" }).getByRole("button", { name: "Submit now" }).click();
    await expect(page).toHaveURL(/\/results$/);
  });

  test("the test screen with its audio strip is accessible in all three contrast schemes", async ({
    page,
    app,
  }, testInfo) => {
    test.setTimeout(180_000);
    const demo = await demoListening(page, app);
    await startListening(page, app, demo, "practice");
    await openTest(page, app, "either");
    for (const scheme of ["White on black", "Yellow on black", "Black on white"]) {
      await chooseOption(page, "Contrast", scheme);
      expect(await accessibilityFindings(page)).toEqual([]);
      await screenshot(page, testInfo, `listening-${scheme.replaceAll(" ", "-").toLowerCase()}.png`);
    }
    // With no test left, the screen goes to the library.
    expect((await postToEngine(app, "exam.reset")).ok).toBe(true);
    await expect(page).toHaveURL(app.origin + "/");
  });
});
