// Drives the browser build in headless Chromium (puppeteer-core) for scripts/web-test.
//
//   node drive.js --url http://127.0.0.1:PORT/pushrun.html --out DIR [--chromium PATH]
//                 [--portrait] [--timeout S] [--play-seconds S] [--progress-seconds S] [--arg A]...
//
// The steps, each reported as one "web-test: ..." line, and a JSON summary in DIR/result.json:
//   1. load the page, wait for the first frame and frame 60 in the game's status lines
//      ("status: {...}" on the console), screenshot DIR/menu.png, measure the frame time
//   2. an emulated touch drag on the canvas; the status lines tell the state, score and gold
//      after it; screenshot DIR/play.png
//   3. kept progress: the page again with the bot playing (--autoplay) until the save file holds
//      more than before (a higher level or more gold) and the browser's storage has taken it; then
//      a reload without the bot, whose status lines must show that saved level and gold
// The checks on these figures are made by scripts/web-test from DIR/result.json.
'use strict';
const fs = require('fs');
const path = require('path');
const puppeteer = require('puppeteer-core');

function parseArgs(argv) {
  const o = { chromium: '/usr/bin/chromium', portrait: false, timeout: 120000, playSeconds: 6, progressSeconds: 300 };
  for (let i = 2; i < argv.length; ++i) {
    const a = argv[i];
    if (a === '--url') o.url = argv[++i];
    else if (a === '--out') o.out = argv[++i];
    else if (a === '--chromium') o.chromium = argv[++i];
    else if (a === '--portrait') o.portrait = true;
    else if (a === '--timeout') o.timeout = Number(argv[++i]) * 1000;
    else if (a === '--play-seconds') o.playSeconds = Number(argv[++i]);
    else if (a === '--progress-seconds') o.progressSeconds = Number(argv[++i]);
    else if (a === '--arg') (o.args = o.args || []).push(argv[++i]);
    else throw new Error('unknown argument ' + a);
  }
  if (!o.url || !o.out) throw new Error('--url and --out are required');
  return o;
}

const opt = parseArgs(process.argv);
fs.mkdirSync(opt.out, { recursive: true });
const consoleLog = fs.createWriteStream(path.join(opt.out, 'console.log'));
const say = (text) => console.log('web-test: ' + text);

async function main() {
  const browser = await puppeteer.launch({
    executablePath: opt.chromium,
    headless: true,
    args: ['--no-sandbox', '--disable-dev-shm-usage', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
           '--ignore-gpu-blocklist', '--autoplay-policy=no-user-gesture-required'],
  });
  const result = { ok: false };
  try {
    const page = await browser.newPage();
    // At a pixel ratio of 2 the canvas draws 720x1280 (or 1280x720): the native --portrait window.
    const size = opt.portrait ? { width: 360, height: 640 } : { width: 640, height: 360 };
    await page.setViewport({ ...size, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
    const lines = [];
    const waiters = [];
    page.on('console', (m) => {
      const text = m.text();
      lines.push(text);
      consoleLog.write(text + '\n');
      for (const w of waiters.slice()) if (w.re.test(text)) { waiters.splice(waiters.indexOf(w), 1); w.resolve(text); }
    });
    page.on('pageerror', (e) => { consoleLog.write('pageerror: ' + e.message + '\n'); });
    const waitFor = (re, ms, what) => new Promise((resolve, reject) => {
      const hit = lines.find((l) => re.test(l));
      if (hit) return resolve(hit);
      const t = setTimeout(() => reject(new Error('timed out waiting for ' + what)), ms);
      waiters.push({ re, resolve: (x) => { clearTimeout(t); resolve(x); } });
    });

    // The page's address with the game's arguments (the driver's --arg ones, then `extra`).
    const withArgs = (extra) => {
      const query = (opt.args || []).concat(extra).map((a) => 'arg=' + encodeURIComponent(a)).join('&');
      return opt.url + (query ? '?' + query : '');
    };
    const url = withArgs(['--stats']);
    const statuses = () => lines.filter((l) => l.startsWith('status: ')).map((l) => JSON.parse(l.slice(8)));
    const last = () => statuses().slice(-1)[0];
    const pause = (ms) => new Promise((r) => setTimeout(r, ms));

    // 1. The page loads, the first frame is drawn and the main menu shows.
    const start = Date.now();
    await page.goto(url, { waitUntil: 'load', timeout: opt.timeout });
    await waitFor(/^status: .*"frames": 1,/, opt.timeout, 'the first frame');
    result.firstFrameMs = Date.now() - start;
    say('first frame ' + result.firstFrameMs + ' ms after the page was asked for');
    await waitFor(/^status: .*"frames": 60,/, opt.timeout, 'frame 60');
    result.menuState = last().state;
    say('menu reached: state ' + result.menuState + ', level ' + last().currentLevel);
    await page.screenshot({ path: path.join(opt.out, 'menu.png') });

    // Frame time: the wall time between two status lines 120 frames apart, in the menu.
    const f0 = last().frames, t0 = Date.now();
    const f1 = f0 + 120;
    await waitFor(new RegExp('^status: .*"frames": ' + f1 + ','), opt.timeout, 'frame ' + f1);
    result.frameMs = (Date.now() - t0) / (f1 - f0);
    say('frame time ' + result.frameMs.toFixed(1) + ' ms');

    // 2. A touch drag on the canvas starts play: one finger down, steering left and right.
    const w = size.width, h = size.height;
    await page.touchscreen.touchStart(w / 2, h * 0.75);
    for (let i = 0; i <= 40; ++i) {
      await page.touchscreen.touchMove(w / 2 + Math.sin(i / 6) * w * 0.25, h * 0.75);
      await pause(50);
      if (i === 6) await page.screenshot({ path: path.join(opt.out, 'play.png') });
    }
    await page.touchscreen.touchEnd();
    await pause(opt.playSeconds * 1000);
    const play = last();
    result.playState = play.state;
    result.segmentScore = play.segmentScore;
    result.gold = play.gold;
    say('after the drag: state ' + play.state + ', score ' + play.segmentScore + ', gold ' + play.gold);
    result.playStarted = play.state !== result.menuState;

    // 3. Kept progress. The save file as it stands (first-run values when there is none yet).
    const readSave = () => page.evaluate(() => {
      const sync = Module.pushrunSync;
      let text = null;
      try { text = FS.readFile('/data/save.json', { encoding: 'utf8' }); } catch (e) { /* no file yet */ }
      return { text, syncing: !!(sync && (sync.running || sync.again)) };
    });
    const parseSave = (s) => {
      const j = s && s.text ? JSON.parse(s.text) : {};
      return { level: j.CurrentLevel === undefined ? 1 : j.CurrentLevel, gold: j.Gold === undefined ? 0 : j.Gold };
    };
    const before = parseSave(await readSave());
    result.savedBefore = before;
    // The bot plays until a finished map has been saved with more than that. On the virtual clock
    // every frame is 1/60 s of game time however slowly the page draws, so the bot plays as it
    // does natively; a pixel ratio of 1 draws faster.
    lines.length = 0;
    await page.setViewport({ ...size, deviceScaleFactor: 1, hasTouch: true, isMobile: true });
    await page.goto(withArgs(['--autoplay', '--bot-skill', '1', '--virtual-clock']),
                    { waitUntil: 'load', timeout: opt.timeout });
    await waitFor(/^status: .*"frames": 1,/, opt.timeout, 'the first frame with the bot');
    const deadline = Date.now() + opt.progressSeconds * 1000;
    let saved = null;
    for (;;) {
      const s = await readSave();
      const now = parseSave(s);
      if (s.text && !s.syncing && (now.level > before.level || now.gold > before.gold)) {
        // Written and taken by IndexedDB; read once more so that nothing came between.
        const again = await readSave();
        if (again.text === s.text && !again.syncing) { saved = now; break; }
      }
      if (Date.now() > deadline) break;
      await pause(250);
    }
    result.savedProgress = saved;
    say('saved before ' + JSON.stringify(before) + ', after the bot played ' + JSON.stringify(saved));
    if (!saved) throw new Error('no progress was saved within ' + opt.progressSeconds + ' s of play');
    // The page again, without the bot: what the game reads from the browser's storage.
    lines.length = 0;
    await page.goto(withArgs([]), { waitUntil: 'load', timeout: opt.timeout });
    const first = JSON.parse((await waitFor(/^status: .*"frames": 1,/, opt.timeout, 'the first frame after the reload')).slice(8));
    result.levelAfter = first.currentLevel;
    result.goldAfter = first.gold;
    say('reload: level ' + first.currentLevel + ', gold ' + first.gold);
    result.ok = true;
  } finally {
    fs.writeFileSync(path.join(opt.out, 'result.json'), JSON.stringify(result, null, 2));
    await browser.close();
    consoleLog.end();
  }
}

main().catch((e) => { say('FAILED: ' + e.message); process.exit(1); });
