// The browser tests: the built page in headless Chromium (Debian's), driven over the
// DevTools protocol by puppeteer-core.
//   node run.cjs DIR ROOT     (tools/web.sh test DIR runs it)
// PEA_CHROMIUM names the browser (default: chromium on PATH); PEA_NATIVE the desktop
// program whose headless run the loop is compared with (default ROOT/build/app/pea-party);
// PEA_WEB_OUT where traces and screenshots go (default /tmp/pea-party-web-test).
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const puppeteer = require('puppeteer-core');
const { serve } = require('./serve.cjs');

const [dir, root] = process.argv.slice(2);
const out = process.env.PEA_WEB_OUT || path.join(os.tmpdir(), 'pea-party-web-test');
const scripts = path.join(root, 'tests/data/script');
fs.mkdirSync(out, { recursive: true });

function findChromium() {
  if (process.env.PEA_CHROMIUM) return process.env.PEA_CHROMIUM;
  for (const d of (process.env.PATH || '').split(':'))
    for (const name of ['chromium', 'chromium-browser'])
      if (fs.existsSync(path.join(d, name))) return path.join(d, name);
  throw new Error('no chromium on PATH (install Debian\'s chromium, or set PEA_CHROMIUM)');
}

// The events the loop is compared by: scenes, panels and dialogs, in order.
function milestones(trace) {
  return trace.split('\n').filter(Boolean).map((l) => JSON.parse(l))
    .filter((e) => /^(scene|panel|dialog)\./.test(e.event))
    .map((e) => `${e.event} ${e.scene || e.panel || e.dialog}`);
}
const errors = (trace) => trace.split('\n').filter((l) => l.includes('"level":"error"'));

const results = [];
const contexts = []; // closed after each test, passed or not
async function check(name, fn) {
  // PEA_WEB_ONLY=TEXT runs only the tests whose names hold it.
  if (process.env.PEA_WEB_ONLY && !name.includes(process.env.PEA_WEB_ONLY)) return;
  const t0 = Date.now();
  try {
    try {
      await fn();
    } finally {
      for (const c of contexts.splice(0)) await c.close().catch(() => {});
    }
    results.push([name, true]);
    console.log(`ok   ${name} (${((Date.now() - t0) / 1000).toFixed(1)} s)`);
  } catch (e) {
    results.push([name, false]);
    console.log(`FAIL ${name}: ${e.message}`);
  }
}
function assert(ok, what) {
  if (!ok) throw new Error(what);
}

async function main() {
  const server = await serve([{ prefix: '/', dir }, { prefix: '/scripts/', dir: scripts }, { prefix: '/webtest/', dir: __dirname }], 0);
  const base = `http://127.0.0.1:${server.address().port}/`;
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'pea-party-chromium-'));
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--mute-audio',
                // WebGL on the CPU (SwiftShader) where there is no GPU, as on a server.
                '--enable-unsafe-swiftshader'];
  // Chromium will not start as root without it; a user's run keeps the sandbox.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  // Waits longer than the driver's 180 s default happen (the loop's countdown runs 200 s).
  const browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, userDataDir, args,
                                           protocolTimeout: 900000 });

  // A fresh profile (its own IndexedDB) for each test; a reload stays inside it.
  async function open(query, viewport = { width: 1280, height: 720 }) {
    const context = await browser.createBrowserContext();
    contexts.push(context);
    const page = await context.newPage();
    const log = [];
    page.on('console', (m) => log.push(m.text()));
    page.on('pageerror', (e) => log.push('page error: ' + e.message));
    await page.setViewport(viewport);
    await page.goto(base + (query || ''), { waitUntil: 'load' });
    return { context, page, log };
  }
  async function firstFrame(page, log) {
    try {
      await page.waitForFunction('window.peaFirstFrame || window.peaProblem', { timeout: 120000 });
    } catch (e) {
      throw new Error('no frame within 120 s; the page said:\n' + log.slice(-20).join('\n'));
    }
    const problem = await page.evaluate('window.peaProblem');
    assert(!problem, 'the page shows a problem: ' + problem);
  }
  async function ended(page, log, seconds) {
    try {
      await page.waitForFunction('window.peaExit !== undefined', { timeout: seconds * 1000, polling: 500 });
    } catch (e) {
      throw new Error(`the script did not end within ${seconds} s (${e.message}); the page said:\n` +
                      log.slice(-20).join('\n'));
    }
    return page.evaluate('window.peaExit');
  }
  const trace = (page) => page.evaluate('window.peaTrace()');
  async function traceHas(page, text, seconds) {
    await page.waitForFunction((t) => window.peaTrace().includes(t), { timeout: seconds * 1000, polling: 200 }, text);
  }

  await check('the page transfers at most 12 MB gzip-compressed', async () => {
    let total = 0;
    const sizes = [];
    for (const f of fs.readdirSync(dir)) {
      const n = zlib.gzipSync(fs.readFileSync(path.join(dir, f)), { level: 9 }).length;
      total += n;
      sizes.push(`${f} ${(n / 1048576).toFixed(2)} MB`);
    }
    console.log(`     gzip: ${sizes.join(', ')}; in all ${(total / 1048576).toFixed(2)} MB`);
    assert(total <= 12 * 1048576, `${(total / 1048576).toFixed(2)} MB`);
  });

  await check('the page loads and reaches the main menu (1280x720)', async () => {
    // The start screen's button pressed as soon as it shows (the script), then the main menu.
    const { page, log } = await open('?script=webtest/menu.txt&trace=1');
    await firstFrame(page, log);
    await traceHas(page, '"panel.open","panel":"MainMenuPanel"', 120);
    const ms = await page.evaluate('performance.now()');
    console.log(`     main menu ${(ms / 1000).toFixed(2)} s after the page load began (first frame at ` +
                `${((await page.evaluate('window.peaFirstFrame')) / 1000).toFixed(2)} s)`);
    await new Promise((r) => setTimeout(r, 1500)); // the panel's opening, drawn
    await page.screenshot({ path: path.join(out, 'page-1280x720.png') });
    assert(await ended(page, log, 60) === 0, 'the script failed');
    assert(errors(await trace(page)).length === 0, 'error lines: ' + errors(await trace(page)).join('\n'));
  });

  await check('phones: landscape plays, upright asks to turn (844x390, 390x844)', async () => {
    for (const [w, h] of [[844, 390], [390, 844]]) {
      const { context, page, log } = await open('', { width: w, height: h, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
      await firstFrame(page, log);
      await new Promise((r) => setTimeout(r, 3000));
      await page.screenshot({ path: path.join(out, `page-${w}x${h}.png`) });
      const canvas = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
      assert(canvas[0] === w * 2 && canvas[1] === h * 2, `the canvas is ${canvas} pixels, not the screen's ${w * 2}x${h * 2}`);
      const turn = await page.evaluate(() => getComputedStyle(document.getElementById('rotate')).display !== 'none');
      assert(turn === h > w, h > w ? 'no notice to turn the phone' : 'the turn notice covers the game');
      }
  });

  await check('the loop plays as the desktop\'s headless run does (scenes, panels, dialogs)', async () => {
    const native = process.env.PEA_NATIVE || path.join(root, 'build/app/pea-party');
    const nativeTrace = path.join(out, 'loop-native.jsonl');
    const prefs = path.join(out, 'loop-native.prefs');
    fs.rmSync(prefs, { force: true });
    execFileSync(native, ['--headless', '--channel', 'hw', '--seed', '7', '--script', path.join(scripts, 'loop.txt'),
                          '--trace', nativeTrace, '--prefs', prefs], { stdio: 'inherit' });
    // A small window: the countdown runs its 200 s in real time, and SwiftShader draws every pixel.
    const { page, log } = await open('?script=scripts/loop.txt&seed=7&trace=1&channel=hw', { width: 640, height: 360 });
    await firstFrame(page, log);
    const status = await ended(page, log, 600);
    const web = await trace(page);
    fs.writeFileSync(path.join(out, 'loop-web.jsonl'), web);
    assert(status === 0, `the script ended with status ${status}:\n` + log.slice(-10).join('\n'));
    assert(errors(web).length === 0, 'error lines: ' + errors(web).join('\n'));
    const a = milestones(fs.readFileSync(nativeTrace, 'utf8')), b = milestones(web);
    assert(a.length > 10, 'the native trace has too few events');
    const first = a.findIndex((e, i) => e !== b[i]);
    assert(first < 0 && a.length === b.length,
           `they part at event ${first}: desktop "${a[first]}", browser "${b[first]}"`);
  });

  await check('touch: one finger moves the stick while another jumps', async () => {
    const { page, log } = await open('?script=webtest/touch.txt&seed=3&trace=1');
    await firstFrame(page, log);
    await traceHas(page, '"dialog.close","dialog":"GameHintPanel"', 120);
    await traceHas(page, '"player.state","state":"Idle"', 30);
    await page.screenshot({ path: path.join(out, 'touch-hud.png') });
    const cdp = await page.createCDPSession();
    const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
    const frames = (n) => new Promise((r) => setTimeout(r, 150 * n));
    // The stick's centre low on the left, the jump button's low on the right (1280x720, touch-hud.png).
    const stick = { x: 240, y: 533, id: 0 }, jump = { x: 1136, y: 576, id: 1 };
    await touch('touchStart', [stick]);
    for (let i = 1; i <= 5; ++i) {
      await touch('touchMove', [{ ...stick, y: stick.y - 15 * i }]);
      await frames(1);
    }
    const held = { ...stick, y: stick.y - 75 };
    const before = (await trace(page)).split('\n').filter(Boolean).length;
    await touch('touchStart', [held, jump]);
    await frames(4);
    await touch('touchEnd', [held]);
    await frames(4);
    await touch('touchEnd', []);
    await frames(2);
    const lines = (await trace(page)).split('\n').filter(Boolean);
    fs.writeFileSync(path.join(out, 'touch-web.jsonl'), lines.join('\n') + '\n');
    const t = lines.map((l) => JSON.parse(l));
    assert(t.some((e) => e.event === 'stick' && e.value[1] > 0.5 && Math.abs(e.value[0]) < 0.1), 'the stick was not pushed up: ' +
           JSON.stringify(t.filter((e) => e.event === 'stick').map((e) => e.value)));
    // A slow frame can carry the whole rise, so the jump shows as Jumping or a fall that follows it.
    const states = t.slice(before).filter((e) => e.event === 'player.state').map((e) => e.state);
    const wasMoving = t.slice(0, before).some((e) => e.event === 'player.state' && e.state === 'Move');
    assert(wasMoving, 'the stick did not move the player');
    assert(states.includes('Jumping') || states.includes('Falling'),
           'the player did not jump: ' + JSON.stringify(states));
  });

  // The first load earns 500 coins (the main menu's video); the reload must start with them.
  async function earnCoins(page, log) {
    await firstFrame(page, log);
    await traceHas(page, '"pref.write","key":"coinNum","value":500', 120);
  }
  async function coinsAfterReload(page, log) {
    await page.goto(base + '?script=webtest/menu.txt&trace=1', { waitUntil: 'load' });
    await firstFrame(page, log);
    await ended(page, log, 120);
    // The game reads its coins at start and writes them back: the first such write is what was kept.
    const kept = (await trace(page)).split('\n').find((l) => l.includes('"pref.write","key":"coinNum"'));
    return kept ? JSON.parse(kept).value : null;
  }

  await check('a reload keeps the coins of the first load', async () => {
    const { context, page, log } = await open('?script=webtest/coins.txt&trace=1');
    await earnCoins(page, log);
    await ended(page, log, 120);
    const coins = await coinsAfterReload(page, log);
    assert(coins === 500, `after the reload the coins are ${coins}, not 500`);
  });

  await check('a page hidden right after a coin write keeps the coins', async () => {
    const { context, page, log } = await open('?script=webtest/coins.txt&trace=1');
    await earnCoins(page, log);
    // Hidden, as a phone does when the player switches away, and gone straight after.
    // A hidden page keeps running for a moment: as long as the page's copy to IndexedDB takes
    // (3 s at most), then it is gone.
    const saved = await page.evaluate('window.peaSaved || 0');
    await page.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await page.waitForFunction((n) => (window.peaSaved || 0) > n, { timeout: 3000, polling: 20 }, saved)
      .catch(() => {});
    await page.close();
    const next = await context.newPage();
    await next.setViewport({ width: 1280, height: 720 });
    const log2 = [];
    next.on('console', (m) => log2.push(m.text()));
    const coins = await coinsAfterReload(next, log2);
    assert(coins === 500, `after hiding the page the coins are ${coins}, not 500`);
  });

  await browser.close();
  server.close();
  fs.rmSync(userDataDir, { recursive: true, force: true });
  const failed = results.filter((r) => !r[1]).length;
  console.log(`${results.length - failed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}

main().catch((e) => {
  console.error('web test: ' + (e.stack || e));
  process.exit(1);
});
