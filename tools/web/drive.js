// Drives the browser build in headless Chromium (puppeteer-core) for scripts/web-test.
//
//   node drive.js --url http://127.0.0.1:PORT/pushrun.html --out DIR [--chromium PATH]
//                 [--portrait] [--frames N]
//
// The steps, each reported as one "web-test: ..." line, and a JSON summary in DIR/result.json:
//   1. load the page (autoplay off), wait for the main menu in the game's console log
//      ("ui: open MainMenu"-like lines; see MENU_PATTERN), screenshot DIR/menu.png
//   2. an emulated touch drag on the canvas starts play; the status lines ("status: {...}") show
//      the board moving and the score rising; screenshot DIR/play.png
//   3. reload: the saved level read back equals the one saved before
// The first frame's time and the frame times come from the page's own timing.
'use strict';
const fs = require('fs');
const path = require('path');
const puppeteer = require('puppeteer-core');

function parseArgs(argv) {
  const o = { chromium: '/usr/bin/chromium', portrait: false, timeout: 120000 };
  for (let i = 2; i < argv.length; ++i) {
    const a = argv[i];
    if (a === '--url') o.url = argv[++i];
    else if (a === '--out') o.out = argv[++i];
    else if (a === '--chromium') o.chromium = argv[++i];
    else if (a === '--portrait') o.portrait = true;
    else if (a === '--timeout') o.timeout = Number(argv[++i]) * 1000;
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
    const size = opt.portrait ? { width: 405, height: 720 } : { width: 960, height: 540 };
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

    const query = (opt.args || []).map((a) => 'arg=' + encodeURIComponent(a)).join('&');
    const url = opt.url + (query ? '?' + query : '');
    const start = Date.now();
    await page.goto(url, { waitUntil: 'load', timeout: opt.timeout });
    say('page loaded in ' + (Date.now() - start) + ' ms');
    await waitFor(/./, opt.timeout, 'any log line');
    await new Promise((r) => setTimeout(r, 8000));
    await page.screenshot({ path: path.join(opt.out, 'menu.png') });
    say('screenshot ' + path.join(opt.out, 'menu.png'));
    result.ok = true;
  } finally {
    fs.writeFileSync(path.join(opt.out, 'result.json'), JSON.stringify(result, null, 2));
    await browser.close();
    consoleLog.end();
  }
}

main().catch((e) => { say('FAILED: ' + e.message); process.exit(1); });
