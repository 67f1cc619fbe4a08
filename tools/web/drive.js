// Drives the browser build in headless Chromium (puppeteer-core) for scripts/web-test.
//
//   node drive.js --url http://127.0.0.1:PORT/pushrun.html --out DIR [--chromium PATH]
//                 [--timeout S] [--play-seconds S] [--progress-seconds S] [--arg A]...
//                 [--native "COMMAND"]
//
// The page is reached through a small proxy of this script's own on 127.0.0.1, which counts the
// bytes the server sends (all of them: the page's requests and its service worker's) and can
// throttle them to a phone's network or refuse every connection (offline). The steps, each
// reported as one "web-test: ..." line, and a JSON summary in DIR/result.json:
//   1. a phone held upright (390x844 CSS pixels at pixel ratio 3, touch) with a notch and a home
//      bar (the browser's safe-area override), first visit at 9 Mbit/s with 40 ms latency: the
//      first frame, the bytes on the wire until the service worker has the files, the safe area
//      the game was handed; screenshot DIR/phone-portrait.png
//   2. the phone turned (844x390): the safe area again; screenshot DIR/phone-landscape.png
//   3. the tab hidden behind another: the frames stop, the sound is suspended, the game says it
//      is held; shown again, the frames go on
//   4. a repeat visit (the bytes on the wire), then one with no network at all (the service
//      worker's copies)
//   5. 720x1280 (360x640 at pixel ratio 2, the native --portrait window), loaded with pushrun.wasm
//      cut off part way (the page must fetch it again): the frame time in the menu (frames 61 to
//      180 of seed 1), screenshot DIR/menu.png; an emulated touch drag starts play, screenshot
//      DIR/play.png. With --native, the native game (COMMAND, a shell command line to which
//      --frames N and --data-dir are added) draws the same frames of the same menu just before
//      this load and again after the drag (no page running either time), so that both figures
//      are taken under the same load of the machine
//   6. kept progress: the page again with the bot playing (--autoplay) until the save file holds
//      more than before (a higher level or more gold) and the browser's storage has taken it; then
//      a reload without the bot, whose status lines must show that saved level and gold
//   7. vibration: the page's navigator.vibrate is a stand-in that counts its calls. The bot's play
//      of step 6 (vibration on, as a new player has it) must have called it; then, with the
//      vibration switched off in the save, the bot plays until items score and it must not be called
// The checks on these figures are made by scripts/web-test from DIR/result.json.
'use strict';
const fs = require('fs');
const net = require('net');
const path = require('path');
const puppeteer = require('puppeteer-core');

function parseArgs(argv) {
  const o = { chromium: '/usr/bin/chromium', timeout: 120000, playSeconds: 6, progressSeconds: 300 };
  for (let i = 2; i < argv.length; ++i) {
    const a = argv[i];
    if (a === '--url') o.url = argv[++i];
    else if (a === '--out') o.out = argv[++i];
    else if (a === '--chromium') o.chromium = argv[++i];
    else if (a === '--portrait') { /* always: kept for older callers */ }
    else if (a === '--timeout') o.timeout = Number(argv[++i]) * 1000;
    else if (a === '--play-seconds') o.playSeconds = Number(argv[++i]);
    else if (a === '--progress-seconds') o.progressSeconds = Number(argv[++i]);
    else if (a === '--arg') (o.args = o.args || []).push(argv[++i]);
    else if (a === '--native') o.native = argv[++i];
    else throw new Error('unknown argument ' + a);
  }
  if (!o.url || !o.out) throw new Error('--url and --out are required');
  return o;
}

const opt = parseArgs(process.argv);
fs.mkdirSync(opt.out, { recursive: true });
const consoleLog = fs.createWriteStream(path.join(opt.out, 'console.log'));
const say = (text) => console.log('web-test: ' + text);

// The native game's mean frame time over its frames 61 to 180: two runs from a fresh data folder
// (60 and 180 frames) and the difference of their totals, so that start-up is left out as the
// page's figure leaves it out. The runs' output goes to DIR/native.log.
let nativeRuns = 0;
function nativeFrameMs() {
  const { execSync } = require('child_process');
  const total = (frames) => {
    const dir = path.join(opt.out, 'native-data-' + ++nativeRuns);
    const out = execSync(opt.native + ' --frames ' + frames + ' --data-dir ' + JSON.stringify(dir) + ' 2>&1',
                         { encoding: 'utf8', shell: '/bin/bash' });
    fs.appendFileSync(path.join(opt.out, 'native.log'), out);
    const m = out.match(/stats over (\d+) frames: frame ([0-9.]+) ms/);
    if (!m) throw new Error('the native game printed no frame statistics (see native.log)');
    return Number(m[1]) * Number(m[2]);
  };
  const short = total(60), long = total(180);
  return (long - short) / 120;
}
const pause = (ms) => new Promise((r) => setTimeout(r, ms));

// A TCP proxy in front of the server: counts what the server sends, and when `throttle` is set
// sends it on at that rate (shared by all connections, as one phone link) with that latency
// added to each request. `offline` refuses every new connection.
function startProxy(targetPort) {
  const state = { bytes: 0, connections: 0, throttle: null, offline: false, cut: null };
  let linkFree = 0;  // when the throttled link has sent everything queued so far
  const server = net.createServer((client) => {
    if (state.offline) return client.destroy();
    ++state.connections;
    const upstream = net.connect(targetPort, '127.0.0.1');
    const drop = () => { client.destroy(); upstream.destroy(); };
    let queued = 0, upstreamEnded = false, sent = 0, cutAfter = -1;
    const endClient = () => { if (upstreamEnded && queued === 0) client.end(); };
    client.on('data', (d) => {
      // `cut` names a file whose next answer is cut off after a part of it (a dropped connection).
      if (state.cut && d.toString('latin1').startsWith('GET /' + state.cut + ' ')) {
        cutAfter = 64 * 1024;
        state.cut = null;
      }
      const latency = state.throttle ? state.throttle.latencyMs : 0;
      if (latency) setTimeout(() => upstream.write(d), latency);
      else upstream.write(d);
    });
    upstream.on('data', (d) => {
      state.bytes += d.length;
      sent += d.length;
      if (cutAfter >= 0 && sent > cutAfter) return drop();
      if (!state.throttle) return client.write(d);
      const now = Date.now();
      linkFree = Math.max(linkFree, now) + (d.length * 8 * 1000) / state.throttle.bitsPerSecond;
      ++queued;
      upstream.pause();
      setTimeout(() => {
        --queued;
        if (!client.destroyed) client.write(d);
        upstream.resume();
        endClient();
      }, linkFree - now);
    });
    upstream.on('end', () => { upstreamEnded = true; endClient(); });
    client.on('end', () => upstream.end());
    client.on('error', drop);
    upstream.on('error', drop);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({ state, server, port: server.address().port })));
}

async function main() {
  const target = new URL(opt.url);
  const proxy = await startProxy(Number(target.port));
  const base = 'http://127.0.0.1:' + proxy.port + target.pathname;
  const browser = await puppeteer.launch({
    executablePath: opt.chromium,
    headless: true,
    args: ['--no-sandbox', '--disable-dev-shm-usage', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
           '--ignore-gpu-blocklist', '--autoplay-policy=no-user-gesture-required'],
  });
  const result = { ok: false };
  try {
    const page = await browser.newPage();
    const cdp = await page.createCDPSession();
    // The phone's vibrator: a stand-in in every document the page loads, counting the calls.
    await page.evaluateOnNewDocument(() => {
      window.pushrunVibrations = 0;
      Object.defineProperty(Navigator.prototype, 'vibrate', {
        configurable: true,
        value: function () { window.pushrunVibrations += 1; return true; },
      });
    });
    const vibrations = () => page.evaluate(() => window.pushrunVibrations || 0);
    const lines = [];
    const waiters = [];
    page.on('console', (m) => {
      const text = m.text();
      lines.push(text);
      consoleLog.write(text + '\n');
      for (const w of waiters.slice()) if (w.re.test(text)) { waiters.splice(waiters.indexOf(w), 1); w.resolve(text); }
    });
    page.on('pageerror', (e) => { consoleLog.write('pageerror: ' + e.message + '\n'); });
    // Every file the page asked for exists (the favicon, the manifest's icons, ...).
    result.notFound = [];
    page.on('response', (r) => { if (r.status() === 404) result.notFound.push(r.url()); });
    const waitFor = (re, ms, what) => new Promise((resolve, reject) => {
      const hit = lines.find((l) => re.test(l));
      if (hit) return resolve(hit);
      const t = setTimeout(() => reject(new Error('timed out waiting for ' + what)), ms);
      waiters.push({ re, resolve: (x) => { clearTimeout(t); resolve(x); } });
    });
    // The page's address with the game's arguments (the driver's --arg ones, then `extra`).
    const withArgs = (extra) => {
      const query = (opt.args || []).concat(extra).map((a) => 'arg=' + encodeURIComponent(a)).join('&');
      return base + (query ? '?' + query : '');
    };
    const url = withArgs(['--stats']);
    const statuses = () => lines.filter((l) => l.startsWith('status: ')).map((l) => JSON.parse(l.slice(8)));
    const last = () => statuses().slice(-1)[0];
    const frames = () => page.evaluate(() => Module.pushrunFrames || 0);
    const phone = (width, height, insets) => Promise.all([
      page.setViewport({ width, height, deviceScaleFactor: 3, hasTouch: true, isMobile: true }),
      cdp.send('Emulation.setSafeAreaInsetsOverride', { insets }),
    ]);
    // The insets the game logs, in its window's pixels.
    const insetsLine = (l, t, r, b, w, h) =>
      new RegExp('safe area: insets left ' + l + ', top ' + t + ', right ' + r + ', bottom ' + b + ' of ' + w + 'x' + h);

    // 1. A phone held upright, first visit on a phone's network.
    await phone(390, 844, { top: 47, bottom: 34, left: 0, right: 0 });
    proxy.state.throttle = { bitsPerSecond: 9e6, latencyMs: 40 };
    proxy.state.bytes = 0;
    const start = Date.now();
    await page.goto(url, { waitUntil: 'load', timeout: opt.timeout });
    await waitFor(/^status: .*"frames": 1,/, opt.timeout, 'the first frame');
    result.firstFrameThrottledMs = Date.now() - start;
    say('first visit at 9 Mbit/s, 40 ms: first frame ' + result.firstFrameThrottledMs + ' ms after the page was asked for');
    await waitFor(insetsLine(0, 141, 0, 102, 1170, 2532), 20000, 'the portrait safe area in the game').then(
      () => { result.insetsPortrait = true; }, () => { result.insetsPortrait = false; });
    await waitFor(/^status: .*"frames": 60,/, opt.timeout, 'frame 60');
    await page.screenshot({ path: path.join(opt.out, 'phone-portrait.png') });
    // The web app manifest as the browser read it (Add to Home Screen).
    const manifest = await cdp.send('Page.getAppManifest').catch((e) => ({ errors: [{ message: e.message }] }));
    let parsed = {};
    try { parsed = JSON.parse(manifest.data || '{}'); } catch (e) { /* reported below */ }
    result.manifest = { errors: (manifest.errors || []).map((e) => e.message), icons: (parsed.icons || []).length,
                        themeColor: parsed.theme_color || null, display: parsed.display || null };
    // Everything the first visit takes: until the service worker keeps the files.
    result.serviceWorker = await page.evaluate(() => Promise.race([
      navigator.serviceWorker.ready.then(() => true), new Promise((r) => setTimeout(() => r(false), 20000))]));
    await pause(1500);
    result.firstVisitBytes = proxy.state.bytes;
    proxy.state.throttle = null;
    say('first visit: ' + result.firstVisitBytes + ' bytes on the wire; service worker ' +
        (result.serviceWorker ? 'ready' : 'not ready') + '; portrait safe area ' + (result.insetsPortrait ? 'in the game' : 'NOT seen'));

    // 2. The phone turned: a notch on the left, the home bar below.
    await phone(844, 390, { top: 0, bottom: 21, left: 47, right: 47 });
    await waitFor(insetsLine(141, 0, 141, 63, 2532, 1170), 20000, 'the landscape safe area in the game').then(
      () => { result.insetsLandscape = true; }, () => { result.insetsLandscape = false; });
    const turned = await frames();
    while ((await frames()) < turned + 20) await pause(100);
    await page.screenshot({ path: path.join(opt.out, 'phone-landscape.png') });
    say('landscape safe area ' + (result.insetsLandscape ? 'in the game' : 'NOT seen'));

    // 3. The tab hidden behind another one, then shown again.
    const audio = () => page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'));
    result.audioBefore = await audio();
    const other = await browser.newPage();
    await other.bringToFront();
    await pause(800);
    const heldAt = await frames(), statusesAt = statuses().length;
    await pause(2000);
    result.hidden = {
      visibility: await page.evaluate(() => document.visibilityState),
      framesWhileHidden: (await frames()) - heldAt,
      statusLinesWhileHidden: statuses().length - statusesAt,
      audio: await audio(),
      held: lines.some((l) => /window (hidden|without focus|minimised): game held, sound off/.test(l)),
    };
    await page.bringToFront();
    await other.close();
    const shownAt = await frames();
    const resumeBy = Date.now() + 20000;
    while ((await frames()) < shownAt + 10 && Date.now() < resumeBy) await pause(100);
    result.hidden.framesAfterShown = (await frames()) - shownAt;
    result.hidden.back = lines.some((l) => /window back: game goes on/.test(l));
    result.hidden.audioAfter = await audio();
    say('hidden tab: ' + JSON.stringify(result.hidden) + ' (sound before: ' + result.audioBefore + ')');

    // 4. A repeat visit, then one without any network.
    lines.length = 0;
    proxy.state.bytes = 0;
    const again = Date.now();
    await page.goto(url, { waitUntil: 'load', timeout: opt.timeout });
    await waitFor(/^status: .*"frames": 1,/, opt.timeout, 'the first frame of the repeat visit');
    result.repeatFirstFrameMs = Date.now() - again;
    await pause(1500);
    result.repeatVisitBytes = proxy.state.bytes;
    say('repeat visit: ' + result.repeatVisitBytes + ' bytes on the wire, first frame ' + result.repeatFirstFrameMs + ' ms');
    lines.length = 0;
    proxy.state.offline = true;
    await page.goto(url, { waitUntil: 'load', timeout: opt.timeout }).catch(() => {});
    result.offline = await waitFor(/^status: .*"frames": 1,/, 30000, 'the first frame offline').then(() => true, () => false);
    proxy.state.offline = false;
    say('offline visit: ' + (result.offline ? 'the game started from the kept files' : 'the game did NOT start'));

    // 5. 720x1280: the frame time in the menu, then a touch drag.
    lines.length = 0;
    const size = { width: 360, height: 640 };
    await page.setViewport({ ...size, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
    await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: 0, bottom: 0, left: 0, right: 0 } });
    // This load's pushrun.wasm is cut off part way (sent whole: the browser's cache is emptied
    // first): the page fetches it again.
    await page.goto('about:blank');
    const nativeBefore = opt.native ? nativeFrameMs() : null;
    await cdp.send('Network.clearBrowserCache');
    proxy.state.cut = 'pushrun.wasm';
    const loaded = Date.now();
    await page.goto(withArgs(['--stats', '--seed', '1']), { waitUntil: 'load', timeout: opt.timeout });
    await waitFor(/^status: .*"frames": 1,/, opt.timeout, 'the first frame');
    result.firstFrameMs = Date.now() - loaded;
    result.retried = lines.some((l) => /^download: pushrun\.wasm attempt 1 of 4 failed/.test(l));
    say('a download cut off part way was ' + (result.retried ? 'fetched again' : 'NOT fetched again') + '; first frame ' +
        result.firstFrameMs + ' ms');
    await waitFor(/^status: .*"frames": 60,/, opt.timeout, 'frame 60');
    result.menuState = last().state;
    say('menu reached: state ' + result.menuState + ', level ' + last().currentLevel);
    await page.screenshot({ path: path.join(opt.out, 'menu.png') });
    // Frame time: the wall time of 120 frames in the menu (the native game's same frames come just
    // before the page's load and after the drag).
    const f0 = await frames(), t0 = Date.now();
    while ((await frames()) < f0 + 120) await pause(20);
    result.frameMs = (Date.now() - t0) / ((await frames()) - f0);
    const scale = lines.filter((l) => /3D resolution /.test(l)).slice(-1)[0];
    result.scene = scale ? scale.replace(/^.*3D resolution (\d+x\d+) \((\d+)%.*$/, '$1 ($2%)') : '720x1280 (100%)';
    say('frame time ' + result.frameMs.toFixed(1) + ' ms (3D at ' + result.scene + ')');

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

    // 6. Kept progress. The save file as it stands (first-run values when there is none yet).
    const readSave = () => page.evaluate(() => {
      const sync = Module.pushrunSync;
      let text = null;
      try { text = FS.readFile('/data/save.json', { encoding: 'utf8' }); } catch (e) { /* no file yet */ }
      return { text, syncing: !!(sync && (sync.running || sync.again || sync.pending)) };
    });
    const parseSave = (s) => {
      const j = s && s.text ? JSON.parse(s.text) : {};
      return { level: j.CurrentLevel === undefined ? 1 : j.CurrentLevel, gold: j.Gold === undefined ? 0 : j.Gold };
    };
    const before = parseSave(await readSave());
    result.savedBefore = before;
    // The native game's frames after the page's, with the page gone (a page held behind another
    // tab would greet the player back with an ad).
    if (opt.native) {
      await page.goto('about:blank');
      result.nativeFrameMs = [nativeBefore, nativeFrameMs()];
      say('native frame time ' + result.nativeFrameMs.map((x) => x.toFixed(1)).join(' ms before, ') + ' ms after');
    }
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
        const again2 = await readSave();
        if (again2.text === s.text && !again2.syncing) { saved = now; break; }
      }
      if (Date.now() > deadline) break;
      await pause(250);
    }
    result.savedProgress = saved;
    result.vibrationsOn = await vibrations();
    say('saved before ' + JSON.stringify(before) + ', after the bot played ' + JSON.stringify(saved));
    if (!saved) throw new Error('no progress was saved within ' + opt.progressSeconds + ' s of play');
    // The page again, without the bot: what the game reads from the browser's storage.
    lines.length = 0;
    await page.goto(withArgs([]), { waitUntil: 'load', timeout: opt.timeout });
    const first = JSON.parse((await waitFor(/^status: .*"frames": 1,/, opt.timeout, 'the first frame after the reload')).slice(8));
    result.levelAfter = first.currentLevel;
    result.goldAfter = first.gold;
    say('reload: level ' + first.currentLevel + ', gold ' + first.gold);
    // The stand-ins' call logs stayed out of the browser's storage.
    result.storedFiles = await page.evaluate(() => new Promise((resolve) => {
      const open = indexedDB.open('/data');
      open.onerror = () => resolve(null);
      open.onsuccess = () => {
        const db = open.result, names = [];
        try {
          const req = db.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA').getAllKeys();
          req.onsuccess = () => resolve(req.result.map(String));
          req.onerror = () => resolve(null);
        } catch (e) { resolve(names); }
      };
    }));
    say('kept in the browser: ' + JSON.stringify(result.storedFiles));

    // 7. Vibration switched off (in the save the game reads at start): the bot plays until items
    // score, and the vibrator is never called.
    say('vibration on: navigator.vibrate called ' + result.vibrationsOn + ' times in the bot\'s play');
    await page.evaluate(() => new Promise((resolve, reject) => {
      const j = JSON.parse(FS.readFile('/data/save.json', { encoding: 'utf8' }));
      j.Vibrate = false;
      FS.writeFile('/data/save.json', JSON.stringify(j));
      FS.syncfs(false, (e) => (e ? reject(e) : resolve()));
    }));
    lines.length = 0;
    await page.goto(withArgs(['--autoplay', '--bot-skill', '1', '--virtual-clock']),
                    { waitUntil: 'load', timeout: opt.timeout });
    const off = JSON.parse((await waitFor(/^status: .*"frames": 1,/, opt.timeout, 'the first frame with vibration off')).slice(8));
    const offBy = Date.now() + opt.progressSeconds * 1000;
    while (((last() || off).gold || 0) < (off.gold || 0) + 3 && Date.now() < offBy) await pause(250);
    result.vibrationOff = { goldBefore: off.gold, goldAfter: (last() || off).gold, calls: await vibrations(),
                            saved: JSON.parse(await page.evaluate(() => FS.readFile('/data/save.json', { encoding: 'utf8' }))).Vibrate };
    say('vibration off: ' + JSON.stringify(result.vibrationOff));
    result.ok = true;
  } finally {
    fs.writeFileSync(path.join(opt.out, 'result.json'), JSON.stringify(result, null, 2));
    await browser.close();
    proxy.server.close();
    consoleLog.end();
  }
}

main().catch((e) => { say('FAILED: ' + e.message); process.exit(1); });
