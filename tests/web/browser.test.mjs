// The browser build in headless Chromium, driven through DevTools against the
// built site served on loopback. Run by scripts/test-web, which builds the site,
// serves it and gives: VAVU_SITE_URL, VAVU_NPM_DIR (where puppeteer-core is installed), VAVU_NATIVE_EXE (the desktop build, the
// oracle for the seeded race), VAVU_CHROMIUM, VAVU_WEB_OUT (a scratch folder).
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { createRequire } from "node:module";

// The DevTools client lives in scripts/setup-web's cache, outside the clone.
const puppeteer = createRequire(path.join(process.env.VAVU_NPM_DIR, "package.json"))("puppeteer-core");

const site = process.env.VAVU_SITE_URL;
const nativeExe = process.env.VAVU_NATIVE_EXE;
const out = process.env.VAVU_WEB_OUT || fs.mkdtempSync(path.join(os.tmpdir(), "vavu-web-"));
const seed = 7;
const raceFrames = 3000;  // level 1 is won well before this on seed 7
const frameSeconds = 1 / 60;

let browser;
let profile;

before(async () => {
  profile = fs.mkdtempSync(path.join(os.tmpdir(), "vavu-chromium-"));
  const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
    "--autoplay-policy=user-gesture-required", `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  browser = await puppeteer.launch({ executablePath: process.env.VAVU_CHROMIUM, headless: true, args,
    defaultViewport: { width: 360, height: 640, deviceScaleFactor: 1, hasTouch: true, isMobile: true } });
});

after(async () => {
  if (browser) await browser.close();
  fs.rmSync(profile, { recursive: true, force: true });
});

// Opens the site with `query` and collects what the game writes; `steps` are
// called each time the run holds (a "hold" frame), with the page, and give the
// next frame to hold at (0: none).
async function openRun(query, { steps = null, page = null, waitFor = "done" } = {}) {
  page = page || await browser.newPage();
  const run = { page, lines: [], errors: [], held: [] };
  page.on("console", (m) => {
    const text = m.text();
    if (m.type() === "error") run.errors.push(text);
    else run.lines.push(text);
  });
  page.on("pageerror", (e) => run.errors.push(`page error: ${e.message}`));
  const started = Date.now();
  await page.goto(`${site}?nosw&${query}`, { waitUntil: "load" });
  for (;;) {
    await page.waitForFunction("Module.vavuState && Module.vavuState !== 'running'", { timeout: 240000, polling: 50 });
    const state = await page.evaluate("Module.vavuState");
    if (state !== "held") break;
    const frame = await page.evaluate("Module.vavuFrame");
    run.held.push(frame);
    const next = steps ? await steps(page, frame) : 0;
    await page.evaluate((n) => Module._vavu_web_resume(n), next || 0);
  }
  run.state = await page.evaluate("Module.vavuState");
  run.ms = Date.now() - started;
  run.summary = run.lines.find((l) => /^level=\d+ frames=\d+ frame_ms=/.test(l));
  run.races = run.lines.filter((l) => l.startsWith("race-log ")).map((l) => JSON.parse(l.slice(9)));
  return run;
}

function native(args, dataDir) {
  const text = execFileSync(nativeExe, ["--headless", "--data-dir", dataDir, ...args],
    { encoding: "utf8", stdio: ["ignore", "pipe", "ignore"] });
  return text.trim().split("\n").pop();
}

// Places, parts and rows equal; times within one frame.
function assertSameRaces(web, nat) {
  assert.equal(web.length, nat.length, "as many races");
  web.forEach((w, i) => {
    const n = nat[i];
    const { time: wt, ...wRest } = w;
    const { time: nt, ...nRest } = n;
    assert.deepEqual(wRest, nRest, `race ${i + 1}`);
    assert.ok(Math.abs(wt - nt) <= frameSeconds + 1e-9, `race ${i + 1}: ${wt} s against ${nt} s`);
  });
}

const summaryPart = (s) => s.replace(/ frame_ms=.*/, "");

test("the page boots to the start screen with no console error", async () => {
  const run = await openRun("fast&frames=240&draw=4&log=info");
  assert.equal(run.state, "done");
  assert.deepEqual(run.errors, []);
  assert.ok(run.lines.some((l) => l.includes("CurrentScene : [WIN_MAIN]")), "the start screen was shown");
  assert.match(run.summary, /^level=1 frames=240 /);
  console.log(`boot: ${run.ms} ms to 240 frames; storage: ${await run.page.evaluate("Module.vavuStorage")}`);
  await run.page.close();
});

test("a seeded autoplay wins level 1 with the desktop's summary and race log, and the level survives a reload",
  async () => {
    const query = `autoplay&seed=${seed}&frames=${raceFrames}&fast&racelog&draw=1000`;
    const run = await openRun(query);
    assert.deepEqual(run.errors, []);
    const dataDir = fs.mkdtempSync(path.join(out, "native-"));
    const logFile = path.join(dataDir, "race.jsonl");
    const nativeSummary = native(["--autoplay", "--seed", `${seed}`, "--frames", `${raceFrames}`, "--race-log", logFile],
      path.join(dataDir, "data"));
    const nativeRaces = fs.readFileSync(logFile, "utf8").trim().split("\n").map((l) => JSON.parse(l));
    assert.equal(summaryPart(run.summary), summaryPart(nativeSummary));
    assert.match(run.summary, /^level=2 /, "level 1 was won");
    assertSameRaces(run.races, nativeRaces);
    console.log(`race frame: browser ${run.summary.replace(/.*frame_ms=/, "")} ms (drawn 1 in 1000), ` +
      `native headless ${nativeSummary.replace(/.*frame_ms=/, "")} ms`);
    // The tab goes right after the win; the next visit still has the level.
    await run.page.waitForFunction("!Module.vavuFlushing && Module.vavuFlushes > 0", { timeout: 10000 });
    await run.page.close({ runBeforeUnload: false });
    const again = await openRun("fast&frames=30");
    assert.match(again.summary, /^level=2 /, "the stored level came back");
    await again.page.close();
  });

test("a screenshot of a fixed race frame is not blank and is framed as the desktop's", async () => {
  const frame = 600;
  const shot = path.join(out, "web-frame.png");
  const run = await openRun(`autoplay&seed=${seed}&frames=${frame + 1}&fast&hold=${frame}&draw=1000`, {
    steps: async (page) => {
      const cdp = await page.createCDPSession();
      const { data } = await cdp.send("Page.captureScreenshot", { format: "png" });
      fs.writeFileSync(shot, Buffer.from(data, "base64"));
      return 0;
    },
  });
  assert.deepEqual(run.held, [frame]);
  const nativeShot = path.join(out, "native-frame.png");
  execFileSync(nativeExe, ["--offscreen", "--autoplay", "--seed", `${seed}`, "--frames", `${frame}`, "--width", "360",
    "--height", "640", "--screenshot", nativeShot, "--data-dir", fs.mkdtempSync(path.join(out, "native-"))],
    { stdio: "ignore", env: { ...process.env, SDL_VIDEODRIVER: "offscreen", SDL_AUDIODRIVER: "dummy",
      LIBGL_ALWAYS_SOFTWARE: "1" } });
  // Both pictures reduced to a coarse grid in the page, then compared cell by cell.
  const stats = await run.page.evaluate(async (a, b) => {
    async function grid(url) {
      const img = new Image();
      img.src = url;
      await img.decode();
      const c = new OffscreenCanvas(18, 32);
      const g = c.getContext("2d");
      g.drawImage(img, 0, 0, 18, 32);
      const full = new OffscreenCanvas(img.width, img.height).getContext("2d");
      full.drawImage(img, 0, 0);
      const px = full.getImageData(0, 0, img.width, img.height).data;
      const colours = new Set();
      for (let i = 0; i < px.length; i += 4 * 7) colours.add((px[i] << 16) | (px[i + 1] << 8) | px[i + 2]);
      return { cells: Array.from(g.getImageData(0, 0, 18, 32).data), colours: colours.size };
    }
    const ga = await grid(a), gb = await grid(b);
    let diff = 0;
    for (let i = 0; i < ga.cells.length; i += 4)
      for (let k = 0; k < 3; ++k) diff += Math.abs(ga.cells[i + k] - gb.cells[i + k]);
    return { colours: ga.colours, meanDiff: diff / (ga.cells.length / 4 * 3) };
  }, `data:image/png;base64,${fs.readFileSync(shot).toString("base64")}`,
  `data:image/png;base64,${fs.readFileSync(nativeShot).toString("base64")}`);
  console.log(`screenshot: ${stats.colours} colours; mean difference from the desktop's ${stats.meanDiff.toFixed(1)}/255`);
  assert.ok(stats.colours > 100, "the frame is not blank");
  assert.ok(stats.meanDiff < 40, "the frame is laid out as the desktop's");
  await run.page.close();
});

test("a touch drag changes the door the player takes, and the first tap starts the sound", async () => {
  // The player starts the race with a tap and then either runs straight or is
  // dragged to one side with a finger through DevTools.
  const tapAt = 150, dragFrom = 200;
  async function race(dragDx) {
    let cdp;
    let audio = null;
    const touch = (type, x, y) => cdp.send("Input.dispatchTouchEvent",
      { type, touchPoints: type === "touchEnd" ? [] : [{ x, y, id: 1 }] });
    const run = await openRun(`seed=${seed}&frames=${raceFrames}&fast&racelog&draw=1000&hold=${tapAt}`, {
      steps: async (page, frame) => {
        cdp = cdp || await page.createCDPSession();
        if (frame === tapAt) {
          await touch("touchStart", 180, 400);
          await touch("touchEnd", 180, 400);
          audio = await page.evaluate("Module.vavuAudio && Module.vavuAudio.context.state");
          return dragDx ? dragFrom : 0;
        }
        if (frame === dragFrom) {
          await touch("touchStart", 180, 500);
          return dragFrom + 2;
        }
        if (frame === dragFrom + 2) {
          await touch("touchMove", 180 + dragDx / 2, 500);
          return dragFrom + 4;
        }
        if (frame === dragFrom + 4) {
          await touch("touchMove", 180 + dragDx, 500);
          return dragFrom + 40;
        }
        await touch("touchEnd", 180 + dragDx, 500);
        return 0;
      },
    });
    await run.page.close();
    assert.ok(run.races.length >= 1, "a race was run");
    return { parts: run.races[0].parts, audio };
  }
  const straight = await race(0);
  const dragged = await race(-110);
  console.log(`doors: straight ${JSON.stringify(straight.parts)}, dragged ${JSON.stringify(dragged.parts)}`);
  assert.notDeepEqual(dragged.parts[0], straight.parts[0], "the drag took the player through another door");
  assert.equal(straight.audio, "running", "the audio context runs after the first tap");
});
