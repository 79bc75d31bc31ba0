// The browser build in headless Chromium, driven through DevTools against the
// built site served on loopback. Run by scripts/test-web, which builds the site,
// serves it and gives: VAVU_SITE_URL, VAVU_NPM_DIR (where puppeteer-core is installed), VAVU_NATIVE_EXE (the desktop build, the
// oracle for the seeded race), VAVU_CHROMIUM, VAVU_WEB_OUT (a scratch folder).
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { createHash } from "node:crypto";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { createRequire } from "node:module";
import zlib from "node:zlib";

// The DevTools client lives in scripts/setup-web's cache, outside the clone.
const puppeteer = createRequire(path.join(process.env.VAVU_NPM_DIR, "package.json"))("puppeteer-core");

const site = process.env.VAVU_SITE_URL;
const siteDir = process.env.VAVU_SITE_DIR;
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
async function openRun(query, { steps = null, page = null, sw = false } = {}) {
  page = page || await browser.newPage();
  const run = { page, lines: [], errors: [], held: [] };
  page.on("console", (m) => {
    const text = m.text();
    if (m.type() === "error") run.errors.push(text);
    else run.lines.push(text);
  });
  page.on("pageerror", (e) => run.errors.push(`page error: ${e.message}`));
  const started = Date.now();
  await page.goto(`${site}?${sw ? "" : "nosw&"}${query}`, { waitUntil: "load" });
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

// Places, parts and rows equal; times within one frame. The margin is the
// rivals' side of the race, measured after the player's arrival: the two
// builds' maths libraries round the rivals' paces differently, so it is
// reported here and only its presence compared.
function assertSameRaces(web, nat) {
  assert.equal(web.length, nat.length, "as many races");
  web.forEach((w, i) => {
    const n = nat[i];
    const { time: wt, margin: wm, ...wRest } = w;
    const { time: nt, margin: nm, ...nRest } = n;
    assert.deepEqual(wRest, nRest, `race ${i + 1}`);
    assert.ok(Math.abs(wt - nt) <= frameSeconds + 1e-9, `race ${i + 1}: ${wt} s against ${nt} s`);
    assert.equal(wm === null, nm === null, `race ${i + 1}: a margin in both or neither`);
    if (wm !== null) console.log(`race ${i + 1}: margin ${wm} s in the browser, ${nm} s natively`);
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

test("the page's safe-area insets become the screen's safe area, and follow a change", async () => {
  // The canvas fills the 360 x 640 viewport at one pixel a CSS pixel; the
  // notch covers 40 at the top, the home bar 30 at the bottom.
  const page = await browser.newPage();
  const cdp = await page.createCDPSession();
  await cdp.send("Emulation.setSafeAreaInsetsOverride", { insets: { top: 40, bottom: 30 } });
  const seen = {};
  const run = await openRun("fast&frames=400&draw=50&hold=100&log=info", {
    page,
    steps: async (p, frame) => {
      seen[frame] = await p.evaluate("Module.vavuSafeArea");
      if (frame === 100) {
        // The browser's bar goes and the phone turns its notch away: the game follows.
        await cdp.send("Emulation.setSafeAreaInsetsOverride", { insets: { top: 0, bottom: 20, left: 0, right: 0 } });
        return 200;
      }
      return 0;
    },
  });
  assert.deepEqual(run.errors, []);
  assert.deepEqual(seen[100], { x: 0, y: 30, width: 360, height: 570 });
  assert.deepEqual(seen[200], { x: 0, y: 20, width: 360, height: 620 });
  assert.ok(run.lines.includes("[Info] Safe area (0, 30) 360 x 570 of 360 x 640") ||
    run.lines.some((l) => l.includes("Safe area (0, 30) 360 x 570 of 360 x 640")), "the engine logged the area");
  await page.close();
});

test("a browser that refuses storage gets one notice and the game still plays and wins", async () => {
  // Each case in a fresh profile, so no stored level from the tests before.
  const cases = [
    // Private mode in some browsers: the open fails with an error event.
    ["the database does not open", () => {
      IDBFactory.prototype.open = function () {
        const req = { error: new DOMException("refused", "InvalidStateError") };
        setTimeout(() => req.onerror && req.onerror({ target: req, preventDefault() {} }), 0);
        return req;
      };
    }],
    // Storage switched off: even asking for IndexedDB throws.
    ["IndexedDB cannot be reached", () => {
      Object.defineProperty(window, "indexedDB", { get() { throw new DOMException("denied", "SecurityError"); } });
    }],
    // It opens and reads, then refuses every write (a full disk, a quota).
    ["every write fails", () => {
      const transaction = IDBDatabase.prototype.transaction;
      IDBDatabase.prototype.transaction = function (names, mode) {
        if (mode === "readwrite") throw new DOMException("full", "QuotaExceededError");
        return transaction.call(this, names, mode);
      };
    }],
  ];
  for (const [name, refuse] of cases) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.evaluateOnNewDocument(refuse);
    const run = await openRun(`autoplay&seed=${seed}&frames=${raceFrames}&fast&draw=1000`, { page });
    const notices = await page.evaluate("Module.vavuNotices");
    const storage = await page.evaluate("Module.vavuStorage");
    await context.close();
    assert.deepEqual(run.errors, [], name);
    assert.equal(run.state, "done", name);
    assert.match(run.summary, /^level=2 /, `${name}: level 1 was won and kept in memory`);
    assert.equal(notices.length, 1, `${name}: one notice, got ${JSON.stringify(notices)}`);
    assert.match(notices[0], /no saved games/, name);
    assert.equal(storage, "refused", name);
  }
});

test("a hidden page pauses the game and suspends its sound, as losing the focus does", async () => {
  const tapAt = 150, hideAt = 300;
  let cdp, other;
  const seen = {};
  const touch = (type, x, y) => cdp.send("Input.dispatchTouchEvent",
    { type, touchPoints: type === "touchEnd" ? [] : [{ x, y, id: 1 }] });
  // The audio context changes its state a moment after it is asked to: up to 2 s for `audio`.
  const look = (page, audio) => page.evaluate(async (want) => {
    for (let i = 0; i < 100 && Module.vavuAudio.context.state !== want; ++i) await new Promise((r) => setTimeout(r, 20));
    return { time: Module._vavu_web_game_time(), frame: Module.vavuFrame, audio: Module.vavuAudio.context.state,
      hidden: document.hidden };
  }, audio);
  const run = await openRun(`seed=${seed}&frames=${raceFrames}&fast&draw=1000&hold=${tapAt}`, {
    steps: async (page, frame) => {
      cdp = cdp || await page.createCDPSession();
      if (frame === tapAt) {
        // The tap starts the race and the sound.
        await touch("touchStart", 180, 400);
        await touch("touchEnd", 180, 400);
        return hideAt;
      }
      if (frame === hideAt) {
        seen.before = await look(page, "running");
        // Another tab in front: the browser hides this one.
        other = await browser.newPage();
        await other.bringToFront();
        return hideAt + 60;
      }
      if (frame === hideAt + 60) {
        seen.hidden = await look(page, "suspended");
        await page.bringToFront();
        return hideAt + 120;
      }
      seen.back = await look(page, "running");
      return 0;
    },
  });
  await other.close();
  await run.page.close();
  assert.deepEqual(run.errors, []);
  assert.equal(seen.before.audio, "running");
  assert.ok(seen.before.time > 0, "the race was running");
  assert.equal(seen.hidden.hidden, true, "the page was hidden");
  assert.equal(seen.hidden.audio, "suspended", "the sound holds while the page is hidden");
  assert.ok(seen.hidden.frame >= hideAt + 60, "frames went on");
  assert.ok(seen.hidden.time - seen.before.time < 2 * frameSeconds,
    `the game time stood: ${seen.before.time} s, then ${seen.hidden.time} s`);
  // Back in sight the sound plays again; the game waits on its pause panel.
  assert.equal(seen.back.audio, "running");
  assert.ok(seen.back.time - seen.hidden.time < 2 * frameSeconds, "the game waits for the player");
});

test("after one visit the site starts offline, from the cache of this build, and can go on a home screen", async () => {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const cdp = await page.createCDPSession();
  const first = await openRun("fast&frames=60", { page, sw: true });
  assert.equal(first.state, "done");
  await page.evaluate(async () => { await navigator.serviceWorker.ready; });
  await page.waitForFunction("navigator.serviceWorker.controller !== null", { timeout: 30000 });
  // The cache is named by this build's stamp, which the build derives from the files it keeps.
  const stamp = (await (await fetch(`${site}build.txt`)).text()).trim();
  const caches = await page.evaluate(() => caches.keys());
  assert.deepEqual(caches, [`vavuvirarudo-${stamp}`]);
  const worker = await (await fetch(`${site}sw.js`)).text();
  const kept = JSON.parse(worker.match(/const FILES = (\[[^\]]*\])/)[1].replace(/\s+/g, ""));
  let digests = "";
  for (const name of kept.filter((f) => f !== "./")) {
    const bytes = Buffer.from(await (await fetch(site + name)).arrayBuffer());
    digests += `${createHash("sha256").update(bytes).digest("hex")} ${name}\n`;
  }
  assert.equal(stamp, createHash("sha256").update(digests).digest("hex").slice(0, 16), "the stamp follows the files");

  const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
  // (A fresh profile counts as a private window, which installs nothing.)
  assert.deepEqual(installabilityErrors.filter((e) => e.errorId !== "in-incognito"), [],
    "the browser would put it on a home screen");

  await cdp.send("Network.emulateNetworkConditions",
    { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  const offline = await openRun("fast&frames=240&draw=4&log=info", { page, sw: true });
  await context.close();
  assert.deepEqual(offline.errors, []);
  assert.equal(offline.state, "done");
  assert.ok(offline.lines.some((l) => l.includes("CurrentScene : [WIN_MAIN]")), "offline, it reached the start screen");
});

// Figures, not assertions: printed for the record.
test("figures: race frame against the desktop's, first drawn race frame, transfer size", async () => {
  // The mean frame of a long run without its start-up: the difference of a
  // long and a short run of the same seed, over the frames between them.
  const short = 3000, long = 60000;
  const webMs = async (frames) => {
    const run = await openRun(`autoplay&seed=${seed}&frames=${frames}&fast&draw=1000000`);
    await run.page.close();
    return Number(run.summary.replace(/.*frame_ms=/, "")) * frames;
  };
  const nativeMs = (frames) => {
    const dir = fs.mkdtempSync(path.join(out, "native-"));
    return Number(native(["--autoplay", "--seed", `${seed}`, "--frames", `${frames}`], dir).replace(/.*frame_ms=/, "")) *
      frames;
  };
  const web = ((await webMs(long)) - (await webMs(short))) / (long - short);
  const nat = (nativeMs(long) - nativeMs(short)) / (long - short);
  console.log(`figure: race frame over frames ${short}-${long}, start-up excluded: browser ${web.toFixed(4)} ms, ` +
    `native headless ${nat.toFixed(4)} ms (${(web / nat).toFixed(2)}x)`);

  // From the navigation to the first frame drawn with the race on screen, at real time.
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(() => {
    const log = console.log.bind(console);
    console.log = (...a) => {
      if (!window.vavuRaceShown && String(a[0]).includes("CurrentScene : [WIN_MAIN]")) {
        window.vavuRaceShown = performance.now();
        requestAnimationFrame(() => requestAnimationFrame(() => { window.vavuFirstRaceFrame = performance.now(); }));
      }
      log(...a);
    };
  });
  await page.goto(`${site}?nosw&log=info`, { waitUntil: "load" });
  await page.waitForFunction("window.vavuFirstRaceFrame", { timeout: 60000, polling: 20 });
  const first = await page.evaluate("window.vavuFirstRaceFrame");
  await page.close();
  console.log(`figure: first drawn race frame ${first.toFixed(0)} ms after navigation (loopback, no cache)`);

  let raw = 0, gz = 0, br = 0;
  const parts = [];
  for (const name of fs.readdirSync(siteDir).sort()) {
    const bytes = fs.readFileSync(path.join(siteDir, name));
    const g = zlib.gzipSync(bytes, { level: 9 }).length;
    // Brotli at the quality a server compresses with on the fly.
    const b = zlib.brotliCompressSync(bytes, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 5 } }).length;
    raw += bytes.length; gz += g; br += b;
    parts.push(`${name} ${(bytes.length / 1e6).toFixed(2)}->${(g / 1e6).toFixed(2)}`);
  }
  console.log(`figure: site ${(raw / 1e6).toFixed(2)} MB, gzip ${(gz / 1e6).toFixed(2)} MB, brotli (5) ` +
    `${(br / 1e6).toFixed(2)} MB (MB raw->gzip: ${parts.join(", ")})`);
});
